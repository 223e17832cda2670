#!/usr/bin/env bash
# Long run: the capture tool renders N frames of the full scene at a fixed step (flying the
# town path, then holding the last view while the characters keep moving) while the resident
# memory of the process is sampled every second. Prints the growth after warm-up (the first
# fifth of the frame loop) and fails when it exceeds the bound.
#
#   scripts/soak.sh [--frames N] [--bound-mb M] [--size WxH] [--capture PATH]
#
# Defaults: 10000 frames, bound 16 MB, 320x240, build/tools/capture/eldvarra-capture.
set -euo pipefail
cd "$(dirname "$0")/.."
arguments=("$@")
frames=10000
bound_mb=16
size=320x240
capture=build/tools/capture/eldvarra-capture
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames="$2"; shift 2 ;;
    --bound-mb) bound_mb="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --capture) capture="$2"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$capture" ] || { echo "no capture tool at $capture (build it first)" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  if [ -z "${SOAK_UNDER_XVFB:-}" ]; then
    export SOAK_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "${arguments[@]}"
  fi
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/eldvarra-soak.XXXXXX")"
trap 'rm -rf "$work"' EXIT
start_time=$SECONDS
"$capture" --size "$size" --frames "$frames" --step 0.0166667 --path tests/sanitizer/town_path.txt \
  --profile-frames 0 >"$work/out.log" 2>&1 &
pid=$!

# Samples: seconds since start and resident kB. The frame loop begins once start-up has
# printed its last load line; the capture prints figures only at the end, so loading is told
# apart by the output going quiet.
samples="$work/rss"
: >"$samples"
loop_started=""
while kill -0 "$pid" 2>/dev/null; do
  rss="$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null || true)"
  if [ -z "$loop_started" ] && grep -q "^Set custom textures" "$work/out.log" 2>/dev/null; then
    loop_started=$((SECONDS - start_time))
  fi
  [ -n "$rss" ] && [ -n "$loop_started" ] && echo "$((SECONDS - start_time)) $rss" >>"$samples"
  sleep 1
done
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ] || ! grep -q "^frames: $frames" "$work/out.log"; then
  echo "FAIL: the soak run did not complete (status $status)"; tail -n 20 "$work/out.log"; exit 1
fi

count="$(wc -l <"$samples")"
if [ "$count" -lt 10 ]; then
  echo "soak: only $count samples; run more frames"; exit 2
fi
warm=$((count / 5))
# Median of five samples around the end of warm-up and at the end: single samples jitter.
median_at() { sed -n "$(( $1 > 2 ? $1 - 2 : 1 )),$(( $1 + 2 ))p" "$samples" | awk '{print $2}' | sort -n | sed -n 3p; }
after_warm="$(median_at "$warm")"
at_end="$(median_at $((count - 2)))"
peak="$(awk 'max < $2 {max = $2} END {print max}' "$samples")"
growth_kb=$((at_end - after_warm))
printf 'soak: %d frames at %s in %ds, %d RSS samples\n' "$frames" "$size" $((SECONDS - start_time)) "$count"
awk -v w="$after_warm" -v e="$at_end" -v p="$peak" -v g="$growth_kb" -v b="$bound_mb" 'BEGIN {
  printf "rss_after_warmup_mb: %.1f\nrss_end_mb: %.1f\nrss_peak_mb: %.1f\nrss_growth_mb: %.2f (bound %d)\n", w / 1024, e / 1024, p / 1024, g / 1024, b }'
grep -E "^frame_ms_(median|p95): " "$work/out.log"
if [ "$growth_kb" -gt $((bound_mb * 1024)) ]; then
  echo "FAIL: resident memory grew by more than $bound_mb MB after warm-up"; exit 1
fi
