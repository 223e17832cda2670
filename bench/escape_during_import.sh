#!/usr/bin/env bash
# Times how long the viewer takes to go when Escape is pressed while a large file is still being
# imported: starts the viewer on its own Xvfb display with the file, waits for its window and
# for the import process to be running, presses Escape and measures until the viewer's process
# is gone (and checks that no import process is left behind). Prints one line per run.
#
#   bench/escape_during_import.sh [--runs N] [--viewer PATH] [--wait SECONDS] FILE
#
# FILE: a model large enough to be still importing after --wait seconds (default 1), e.g. the
# grid of bench/large_obj.sh. Needs Xvfb and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
viewer=build/src/eldvarra
wait_seconds=1
while [ $# -gt 1 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --viewer) viewer="$2"; shift 2 ;;
    --wait) wait_seconds="$2"; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
if [ $# -ne 1 ]; then
  echo "usage: bench/escape_during_import.sh [--runs N] [--viewer PATH] [--wait SECONDS] FILE" >&2
  exit 2
fi
file="$1"
display=":$((200 + RANDOM % 500))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  DISPLAY="$display" "$viewer" "$file" >/dev/null 2>&1 &
  pid=$!
  # The window, then the import process under the viewer.
  window=""
  for _ in $(seq 200); do
    window=$(DISPLAY="$display" xdotool search --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.05
  done
  importer=""
  for _ in $(seq 200); do
    importer=$(pgrep -P "$pid" -f eldvarra-import | head -1 || true)
    [ -n "$importer" ] && break
    sleep 0.05
  done
  if [ -z "$window" ] || [ -z "$importer" ]; then
    echo "run $run: no window or no import process to cancel"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    continue
  fi
  sleep "$wait_seconds"
  if ! kill -0 "$importer" 2>/dev/null; then
    echo "run $run: the import finished before Escape (use a larger file or a shorter --wait)"
  fi
  start=$(date +%s.%N)
  DISPLAY="$display" xdotool windowactivate --sync "$window" key Escape 2>/dev/null \
    || DISPLAY="$display" xdotool key --window "$window" Escape
  while kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" | cut -c1)" != "Z" ]; do
    sleep 0.005
  done
  end=$(date +%s.%N)
  wait "$pid" 2>/dev/null || true
  left="none"
  if kill -0 "$importer" 2>/dev/null; then left="still running"; kill "$importer" 2>/dev/null || true; fi
  echo "run $run: viewer gone $(echo "$end - $start" | bc -l | xargs printf '%.3f') s after Escape; import process left: $left"
done
