#!/usr/bin/env bash
# Opens every glTF 2.0, FBX, OBJ and COLLADA file of Debian's assimp-testmodels in the town,
# one capture run per file, and says for each whether it was refused (the reason line) or
# opened, and then whether it shows: its first frame is compared with the town's own first
# frame, and a file that changes fewer than 0.1 % of the pixels is counted as not visible. Ends
# with the counts. Uses the Release capture tool that bench/run.sh builds.
#
#   bench/model_survey.sh [--no-build] [--size WxH] [FOLDER]   (default /usr/share/assimp/models)
#
# Needs an X display (DISPLAY, e.g. Xvfb); without one it runs itself under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=("$@")
build=1
size=400x400
folder=/usr/share/assimp/models
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0; shift ;;
    --size) size="$2"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) folder="$1"; shift ;;
  esac
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "${arguments[@]}"
fi
if [ "$build" -eq 1 ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DELDVARRA_TESTS=OFF >/dev/null
  cmake --build build-release -j"$(nproc)" --target eldvarra-capture assetgen_pack >/dev/null
fi
capture=build-release/tools/capture/eldvarra-capture
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run_capture() { "$capture" --size "$size" --frames 1 --warmup 0 --profile-frames 0 "$@"; }

run_capture --out "$work/town" >/dev/null 2>&1
town="$work/town/frame_00001.png"
[ -s "$town" ] || { echo "the town alone did not render" >&2; exit 1; }

opened=0; visible=0; refused=0; failed=0
while IFS= read -r -d '' file; do
  status=0
  run_capture --add "$file" --ref "$town" --ref-threshold 0.001 >"$work/out" 2>"$work/err" || status=$?
  name="${file#"$folder"/}"
  if reason="$(grep -m1 '^Cannot open ' "$work/err")"; then
    refused=$((refused + 1))
    echo "refused  $name: ${reason#*: }"
  elif [ "$status" -eq 4 ]; then
    opened=$((opened + 1)); visible=$((visible + 1))
    echo "visible  $name ($(grep -m1 '^ref_diff_fraction' "$work/out" | cut -d' ' -f2) of the pixels changed)"
  elif [ "$status" -eq 0 ]; then
    opened=$((opened + 1))
    echo "unseen   $name ($(grep -m1 '^ref_diff_fraction' "$work/out" | cut -d' ' -f2) of the pixels changed)"
  else
    failed=$((failed + 1))
    echo "FAILED   $name: status $status; $(tail -n 1 "$work/err")"
  fi
done < <(find "$folder" -type f \( -iname '*.gltf' -o -iname '*.glb' -o -iname '*.fbx' -o -iname '*.obj' \
  -o -iname '*.dae' \) -print0 | sort -z)
echo "opened: $opened (visible in the first frame: $visible), refused: $refused, failed: $failed"
[ "$failed" -eq 0 ]
