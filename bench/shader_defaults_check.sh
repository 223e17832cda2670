#!/bin/sh
# Whether every GLSL file under src/Shader, built with no definition, preprocesses to the same
# code as at a git revision: the files are run through glslang's preprocessor (cpp without it),
# comments and blank lines dropped, and compared line by line. Prints one line a file and
# exits 1 when any differs.
#   bench/shader_defaults_check.sh main
set -eu
revision=${1:?usage: bench/shader_defaults_check.sh REVISION}
cd "$(git rev-parse --show-toplevel)"
git rev-parse --verify --quiet "$revision^{commit}" >/dev/null || { echo "no such revision: $revision"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

stageOf() {
    case "$1" in
        *_vert.shader) echo vert ;;
        *_tcs.shader) echo tesc ;;
        *_tes.shader) echo tese ;;
        *_geom.shader) echo geom ;;
        *_comp.shader) echo comp ;;
        *) echo frag ;;
    esac
}

# The file's code as the compiler sees it with nothing defined, one token line per line.
preprocess() {
    if command -v glslangValidator >/dev/null 2>&1; then
        glslangValidator -E -S "$(stageOf "$1")" "$2" 2>&1 || true
    else
        # cpp knows no #version: it is kept aside as text.
        sed 's/^#version/GLSL_VERSION/' "$2" | cpp -P -undef -nostdinc -w - 2>&1 || true
    fi | sed -e 's/[[:space:]]*$//' -e 's/^[[:space:]]*//' -e 's/[[:space:]][[:space:]]*/ /g' | grep -v '^$' || true
}

differing=0
for path in src/Shader/*.shader $(git ls-tree --name-only "$revision" src/Shader/ | grep '\.shader$'); do
    echo "$path"
done | sort -u | while read -r path; do
    name=$(basename "$path")
    if ! git cat-file -e "$revision:$path" 2>/dev/null; then
        echo "new      $path"
        continue
    fi
    if [ ! -f "$path" ]; then
        echo "removed  $path"
        echo differs >>"$work/result"
        continue
    fi
    git show "$revision:$path" >"$work/then.$name"
    preprocess "$path" "$work/then.$name" >"$work/then.txt"
    preprocess "$path" "$path" >"$work/now.txt"
    if cmp -s "$work/then.txt" "$work/now.txt"; then
        echo "same     $path ($(wc -l <"$work/now.txt") lines)"
    else
        echo "DIFFERS  $path"
        diff "$work/then.txt" "$work/now.txt" | sed 's/^/    /' | head -20
        echo differs >>"$work/result"
    fi
done
if [ -f "$work/result" ]; then
    differing=1
fi
exit $differing
