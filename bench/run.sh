#!/usr/bin/env bash
# Frame benchmark: builds the capture tool in Release (build-release/), then renders the town
# at 800 x 800 from the camera's start and, in the same run, the clear-and-swap baseline of the
# same machine, alternating the two so that both see the same load. Prints the driver (GL
# vendor, renderer, version), the cores and the load before and after, the median of every
# figure over the runs, each figure's spread over the runs ((max - min) / median, in %: under 10
# the runs agree), and the scene's figures as multiples of the baseline's: on a shared, noisy
# machine the ratios hold better than the raw times. Each run draws a warm-up after its first
# frame, then the timed frames, then PROFILE frames timed pass by pass. With --path the camera
# flies a recorded path instead (bench/town_flight.txt passes close to both characters and the
# street light in 8 s: fly it with --frames 140 --step 0.05); the pass figures then come from
# the profiled frames at the path's end.
#
#   bench/run.sh [--runs N] [--frames N] [--warmup N] [--profile-frames N] [--size WxH]
#                [--path FILE] [--step SECONDS] [--no-build]
#
# Needs an X display (DISPLAY, e.g. Xvfb on :99); without one it runs itself under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=("$@")

runs=3
frames=120
warmup=10
profile_frames=60
size=800x800
path=()
step=()
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --profile-frames) profile_frames="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --path) path=(--path "$2"); shift 2 ;;
    --step) step=(--step "$2"); shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
for value in "$runs" "$frames" "$profile_frames"; do
  if ! [[ "$value" =~ ^[1-9][0-9]*$ ]]; then
    echo "runs and frame counts must be positive whole numbers" >&2
    exit 2
  fi
done
if ! [[ "$warmup" =~ ^[0-9]+$ ]]; then
  echo "the warm-up must be a whole number of frames" >&2
  exit 2
fi

if [ -z "${DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null; then
    exec xvfb-run -a "$0" "${arguments[@]}"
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

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Keeps only the "name: value" figure lines of one run.
figures() { grep -E '^[a-z_0-9]+: [-0-9.]+$' || true; }

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  "$capture" --size "$size" --frames "$frames" --warmup "$warmup" --profile-frames 0 --baseline 2>/dev/null \
    | figures >"$work/baseline.$run"
  "$capture" --size "$size" --frames "$frames" --warmup "$warmup" --profile-frames "$profile_frames" \
    "${path[@]}" "${step[@]}" 2>/dev/null >"$work/scene_lines.$run"
  figures <"$work/scene_lines.$run" >"$work/scene.$run"
  if [ ! -s "$work/scene.$run" ] || [ ! -s "$work/baseline.$run" ]; then
    echo "the capture tool printed no figures (run $run)" >&2
    exit 1
  fi
done

# Median of each figure over the runs, in the order the tool prints them.
medians() {
  awk -F': ' '
    { if (!($1 in n)) order[++count] = $1; values[$1, ++n[$1]] = $2 }
    END {
      for (i = 1; i <= count; ++i) {
        name = order[i]; m = n[name]
        for (a = 1; a <= m; ++a) sorted[a] = values[name, a]
        for (a = 2; a <= m; ++a) { v = sorted[a]; b = a - 1
          while (b >= 1 && sorted[b] + 0 > v + 0) { sorted[b + 1] = sorted[b]; --b }
          sorted[b + 1] = v }
        median = (m % 2) ? sorted[(m + 1) / 2] : (sorted[m / 2] + sorted[m / 2 + 1]) / 2
        printf "%s: %.3f\n", name, median
      }
    }' "$@"
}
medians "$work"/scene.[0-9]* >"$work/scene"
medians "$work"/baseline.* >"$work/baseline"

# The driver's strings as the tool printed them (text, so the figure filter passed them over).
gl_line() { sed -n "s/^gl_$1: //p" "$work/scene_lines.1" | head -1 | sed 's/^"\(.*\)"$/\1/'; }
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "vendor: $(gl_line vendor)"
echo "renderer: $(gl_line renderer)"
echo "version: $(gl_line version)"
echo "size: $size, frames per run: $frames after a warm-up of $warmup, profiled frames: $profile_frames," \
  "runs: $runs (medians over the runs)${path[1]:+, path: ${path[1]}}"
echo "load: $load_before before, $(cut -d' ' -f1-3 /proc/loadavg) after (1, 5 and 15 minute load averages)"
echo
echo "# scene"
cat "$work/scene"
echo
echo "# baseline (clear and swap)"
cat "$work/baseline"
echo
echo "# spread of the scene's times over the runs, (max - min) / median in %"
awk -F': ' '
  FILENAME != median_file && $1 ~ /^(frame_ms_|first_frame_ms|ms_|gpu_ms_|proc_cpu_ms_|startup_s)/ {
    if (!($1 in n)) { order[++count] = $1; low[$1] = $2; high[$1] = $2 }
    ++n[$1]; if ($2 + 0 < low[$1] + 0) low[$1] = $2; if ($2 + 0 > high[$1] + 0) high[$1] = $2
  }
  FILENAME == median_file { med[$1] = $2 }
  END {
    for (i = 1; i <= count; ++i) { name = order[i]
      if (med[name] + 0 > 0) printf "spread_%s: %.1f\n", name, 100 * (high[name] - low[name]) / med[name] }
  }' median_file="$work/scene" "$work"/scene.[0-9]* "$work/scene"
echo
echo "# scene / baseline"
awk -F': ' '
  FNR == NR { base[$1] = $2; next }
  ($1 in base) && $1 !~ /^(frames|warmup_frames|profile_frames|cores|load_)/ && base[$1] + 0 > 0 {
    printf "ratio_%s: %.2f\n", $1, $2 / base[$1] }
  /^ms_/ && base["frame_ms_median"] + 0 > 0 { printf "ratio_%s: %.2f\n", $1, $2 / base["frame_ms_median"] }
' "$work/baseline" "$work/scene"
