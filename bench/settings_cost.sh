#!/usr/bin/env bash
# What each technique setting's range costs: renders the town at 800 x 800 from the camera's
# start with the capture tool (Release, build-release/), once with every setting at its default
# and once for each end of a setting's range (each choice of a choice), the default run
# alternated with the changed ones so that both see the same load. Prints one line per value:
# the setting, the value, the frame median over the runs in ms, and its ratio to the default's
# median of the same rounds. Colours cost nothing (a uniform) and are left out.
#
#   bench/settings_cost.sh [--runs N] [--frames N] [--only PREFIX] [--no-build]
#
# Needs an X display (DISPLAY, e.g. Xvfb on :99); without one it runs itself under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=("$@")

runs=3
frames=60
only=""
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
for value in "$runs" "$frames"; do
  if ! [[ "$value" =~ ^[1-9][0-9]*$ ]]; then
    echo "runs and frame counts must be positive whole numbers" >&2
    exit 2
  fi
done

if [ -z "${DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "${arguments[@]}"
  fi
  echo "no X display: set DISPLAY or install xvfb" >&2
  exit 1
fi

if [ "$build" = 1 ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DELDVARRA_TESTS=OFF >/dev/null
  cmake --build build-release -j2 --target eldvarra-capture assetgen_pack >/dev/null
fi
capture=build-release/tools/capture/eldvarra-capture
if [ ! -x "$capture" ]; then
  echo "no capture tool at $capture (run without --no-build)" >&2
  exit 1
fi

# The values to try: the ends of each number's range and every choice that is not the default,
# from the tool's own list (NAME DEFAULT RANGE MEANING; ranges "A to B", "A, B, C" or
# "incremental or whole").
trials() {
  "$capture" --list-settings | awk -v only="$only" '
    only != "" && index($1, only) != 1 { next }
    {
      name = $1; default_value = $2
      rest = $0; sub(/^[^ ]+ +[^ ]+ +/, "", rest)
      if (rest ~ /^each /) next
      if (match(rest, /^[-0-9.]+ to [-0-9.]+/)) {
        split(substr(rest, 1, RLENGTH), ends, " to ")
        if (ends[1] != default_value) print name, ends[1]
        if (ends[2] != default_value) print name, ends[2]
      } else if (match(rest, /^[0-9]+(, [0-9]+)+/)) {
        count = split(substr(rest, 1, RLENGTH), choices, ", ")
        for (i = 1; i <= count; ++i) if (choices[i] != default_value) print name, choices[i]
      } else if (rest ~ /^incremental or whole/) {
        print name, (default_value == "incremental" ? "whole" : "incremental")
      }
    }'
}

median_of() { sort -n | awk '{ v[++n] = $1 } END { if (n == 0) exit 1; print (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2 }'; }
frame_median() {
  "$capture" --size 800x800 --frames "$frames" --warmup 10 --profile-frames 0 "$@" 2>/dev/null \
    | sed -n 's/^frame_ms_median: //p'
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trials >"$work/trials"
if [ ! -s "$work/trials" ]; then
  echo "no setting to try (is --list-settings there?)" >&2
  exit 1
fi

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) before (1, 5 and 15 minute load averages)"
echo "size: 800x800, frames per run: $frames after a warm-up of 10, runs: $runs (medians over the runs)"
printf '%-34s %-12s %10s %8s\n' setting value frame_ms ratio
while read -r name value; do
  : >"$work/default"
  : >"$work/changed"
  for run in $(seq "$runs"); do
    frame_median >>"$work/default"
    frame_median --set "$name=$value" >>"$work/changed"
  done
  default_ms="$(median_of <"$work/default")"
  changed_ms="$(median_of <"$work/changed")"
  printf '%-34s %-12s %10.2f %8.2f\n' "$name" "$value" "$changed_ms" "$(awk -v a="$changed_ms" -v b="$default_ms" 'BEGIN { print a / b }')"
done <"$work/trials"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) after"
