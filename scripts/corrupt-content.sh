#!/usr/bin/env bash
# Runs the capture tool against damaged copies of the asset pack: with assets/ gone entirely,
# and with each asset removed, truncated to half its size, and bit-flipped in turn. Every run
# must finish its frames and exit 0 within the time limit, with no crash, no sanitizer report
# and no output line other than the intact run's lines, the loaders' failure lines and their
# progress lines. The real assets/ is never touched: each run works in a temporary directory
# holding a link to src/ and its own copy of the pack (hard links to one private copy; a damaged
# file is always a new file).
#
#   scripts/corrupt-content.sh [--capture PATH] [--frames N] [--size WxH] [--jobs N]
#                              [--timeout S] [--modes LIST] [--match REGEX] [--quick]
#
# --capture  the capture tool (default build/tools/capture/eldvarra-capture)
# --modes    comma-separated from: gone, removed, truncated, flipped (default: all)
# --match    only assets whose path under assets/ matches this extended regex
# --quick    one asset for each loader and file format instead of all (for CI)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
arguments=("$@")

capture="build/tools/capture/eldvarra-capture"
frames=2
size=48x48
jobs="$(nproc)"
limit=120
modes="gone,removed,truncated,flipped"
match="."
while [ $# -gt 0 ]; do
  case "$1" in
    --capture) capture="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --timeout) limit="$2"; shift 2 ;;
    --modes) modes="$2"; shift 2 ;;
    --match) match="$2"; shift 2 ;;
    --quick) match='^hm2\.png$|sky/top\.png$|rock/rock_diffuse\.dds$|well/well\.(obj|mtl)$|well/textures/stone_diffuse\.jpg$|backpack/textures/canvas_normal\.png$|Medieval tower_mid\.dae$|Peasant Girl\.dae$|^models/Catwalk.*\.dae$|Medieval tower_mid_Col\.jpg$|Peasant_Girl_diffuse\.png$'; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
case "$capture" in /*) ;; *) capture="$root/$capture" ;; esac
[ -x "$capture" ] || { echo "no capture tool at $capture (build it first)" >&2; exit 2; }
[ -f assets/hm2.png ] || { echo "assets/ holds no generated pack (build first)" >&2; exit 2; }

# The runs need an X server; without one the script runs itself under Xvfb.
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  if [ -z "${CORRUPT_CONTENT_UNDER_XVFB:-}" ]; then
    export CORRUPT_CONTENT_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "${arguments[@]}"
  fi
fi

start_time=$SECONDS
work="$(mktemp -d "${TMPDIR:-/tmp}/eldvarra-corrupt.XXXXXX")"
# The private copy is read-only; make it writable again so the clean-up works for any user.
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
cp -a assets "$work/pristine"
chmod -R a-w "$work/pristine"

# Lines the loaders may print: their progress reports, their failure lines, and the few lines
# this program adds for damaged files (short or oversized DDS files and the like).
allowed_patterns=(
  '^[a-z_0-9]+: -?[0-9.]+$'
  '^Loaded texture from: .* size: [0-9]+x[0-9]+ with [1-4] channels$'
  '^Loaded DDS texture [0-9]+x[0-9]+ with [0-9]+ mipmaps$'
  '^Model directory: '
  '^Set custom textures for [0-9]+ meshes$'
  '^Loaded [0-9]+ patches of [0-9]+ control points each$'
  '^Processing [0-9]+ vertices in vertex shader$'
  '^Failed to load texture: '
  '^Failed to open DDS file: '
  '^Invalid DDS file signature$'
  '^Unsupported DDS compression$'
  '^Unsupported DDS format$'
  '^ERROR::ASSIMP:: '
  '^No diffuse texture found for mesh\. Using default texture$'
  '^Cubemap texture failed to load at path: '
  '^DDS file too short for its header: '
  '^DDS file shorter than its mip chain: '
  '^Unsupported DDS size [0-9]+x[0-9]+ in: '
  '^Cubemap face is not square \([0-9]+x[0-9]+\) at path: '
  '^Skipping mesh ".*": it has no triangles, only lines or points$'
  '^Skipping [0-9]+ faces? of mesh ".*" that (is a line or a point|are lines or points)$'
  # The capture tool reads the import limits from the settings, whose absence is a line of its own.
  "^ERROR: Failed to load 'assets/settings\\.ini'\\. Using default values instead\\.$"
)
allowed_regex="$(IFS='|'; echo "${allowed_patterns[*]}")"

# One capture run in directory $1 (which holds assets/ or not); output in $1/out.log.
run_capture() {
  local dir="$1"
  ln -s "$root/src" "$dir/src"
  local status=0
  (cd "$dir" && timeout -k 10 "$limit" "$capture" --size "$size" --frames "$frames" --step 0.0166667 \
      --profile-frames 0 >out.log 2>&1) || status=$?
  echo "$status" >"$dir/status"
}

# Checks a finished run; prints nothing when it passed, else the reasons.
check_run() {
  local dir="$1" expect="$2"
  local status
  status="$(cat "$dir/status")"
  [ "$status" -eq 0 ] || echo "exit status $status$([ "$status" -eq 124 ] && echo ' (hung: time limit reached)')"
  grep -q "^frames: $frames" "$dir/out.log" || echo "did not complete its $frames frames"
  # -a: a failure line may quote bytes of a damaged file.
  grep -aE "Sanitizer|runtime error:|Segmentation fault|Aborted|terminate called" "$dir/out.log" | head -n 3 || true
  grep -avxF -f "$work/baseline.lines" "$dir/out.log" | grep -avE "$allowed_regex" | head -n 5 | sed 's/^/unexpected line: /' || true
  if [ -n "$expect" ] && ! grep -aqF -- "$expect" "$dir/out.log"; then
    echo "no failure line containing: $expect"
  fi
}

# The failure line a missing file must cause, by the loader that reads it.
expected_for_missing() {
  local path="assets/$1"
  case "$path" in
    assets/textures/sky/*) echo "Cubemap texture failed to load at path: $path" ;;
    *.dds) echo "Failed to open DDS file: $path" ;;
    *.png|*.jpg) echo "Failed to load texture: $path" ;;
    *.obj|*.dae) echo "ERROR::ASSIMP:: " ;;
    *) echo "" ;; # material libraries and settings: their absence has no line of its own
  esac
}

# A copy of the pack in $1/assets, sharing the pristine files.
pack_copy() { cp -al "$work/pristine" "$1/assets"; chmod u+w "$1/assets" "$(dirname "$1/assets/$2")" 2>/dev/null || true; }

flip_bits() {
  local source="$1" target="$2"
  cp "$source" "$target.tmp"
  chmod u+w "$target.tmp"
  local bytes i offset byte
  bytes="$(stat -c %s "$source")"
  [ "$bytes" -gt 0 ] || { mv "$target.tmp" "$target"; return; }
  # Eight single-bit flips: two inside the first 64 bytes (headers), six spread over the file.
  for i in 0 1 2 3 4 5 6 7; do
    if [ "$i" -lt 2 ]; then offset=$(( (i * 29 + 7) % bytes ))
    else offset=$(( bytes * (2 * i - 3) / 12 )); fi
    byte="$(od -An -tu1 -j "$offset" -N1 "$target.tmp" | tr -d ' ')"
    printf "\\x$(printf %02x $(( byte ^ (1 << i) )))" | dd of="$target.tmp" bs=1 seek="$offset" conv=notrunc status=none
  done
  mv "$target.tmp" "$target"
}

# Baseline: the intact pack.
mkdir -p "$work/base"
pack_copy "$work/base" .
run_capture "$work/base"
if [ "$(cat "$work/base/status")" -ne 0 ] || ! grep -q "^frames: $frames" "$work/base/out.log"; then
  echo "FAIL: the intact pack does not capture"; tail -n 20 "$work/base/out.log"; exit 1
fi
grep -vE '^[a-z_0-9]+: -?[0-9.]+$' "$work/base/out.log" >"$work/baseline.lines" || true
unexpected_base="$(grep -vE "$allowed_regex" "$work/baseline.lines" || true)"
[ -z "$unexpected_base" ] || { echo "note: the intact run prints lines outside the known forms:"; echo "$unexpected_base" | head -n 5; }

mapfile -t files < <(cd "$work/pristine" && find . -type f | sed 's|^\./||' | grep -E -- "$match" | sort)

# The list of runs: mode and asset.
runs=()
[[ ",$modes," == *",gone,"* ]] && runs+=("gone:")
for mode in removed truncated flipped; do
  [[ ",$modes," == *",$mode,"* ]] || continue
  for file in "${files[@]}"; do runs+=("$mode:$file"); done
done

prepare_and_run() {
  local index="$1" mode="${2%%:*}" file="${2#*:}"
  local dir="$work/run$index"
  mkdir -p "$dir"
  case "$mode" in
    gone) ;;
    removed) pack_copy "$dir" "$file"; rm -f "$dir/assets/$file" ;;
    truncated)
      pack_copy "$dir" "$file"
      local bytes; bytes="$(stat -c %s "$work/pristine/$file")"
      head -c $((bytes / 2)) "$work/pristine/$file" >"$dir/assets/$file.tmp"
      mv -f "$dir/assets/$file.tmp" "$dir/assets/$file" ;;
    flipped) pack_copy "$dir" "$file"; flip_bits "$work/pristine/$file" "$dir/assets/$file" ;;
  esac
  run_capture "$dir"
}

failed=0
passed=0
report() {
  local index="$1" run="$2" expect=""
  local mode="${run%%:*}" file="${run#*:}"
  [ "$mode" = removed ] && expect="$(expected_for_missing "$file")"
  local problems
  problems="$(check_run "$work/run$index" "$expect")"
  if [ -n "$problems" ]; then
    failed=$((failed + 1))
    echo "FAIL $mode ${file:-assets/}:"
    echo "$problems" | sed 's/^/  /'
    mkdir -p "$root/build/corrupt-content-failures"
    cp "$work/run$index/out.log" "$root/build/corrupt-content-failures/run$index-$mode.log" 2>/dev/null || true
  else
    passed=$((passed + 1))
  fi
  chmod -R u+w "$work/run$index" 2>/dev/null || true
  rm -rf "$work/run$index"
}

echo "corrupt-content: ${#runs[@]} runs of $frames frames at $size, $jobs at a time"
declare -A running=()
for index in "${!runs[@]}"; do
  while [ "${#running[@]}" -ge "$jobs" ]; do
    wait -n || true
    for pid in "${!running[@]}"; do
      if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" || true
        report "${running[$pid]}" "${runs[${running[$pid]}]}"
        unset "running[$pid]"
      fi
    done
  done
  prepare_and_run "$index" "${runs[$index]}" &
  running[$!]="$index"
done
for pid in "${!running[@]}"; do
  wait "$pid" || true
  report "${running[$pid]}" "${runs[${running[$pid]}]}"
done

echo "corrupt-content: $passed of ${#runs[@]} runs passed, $failed failed, $((SECONDS - start_time))s"
[ "$failed" -eq 0 ]
