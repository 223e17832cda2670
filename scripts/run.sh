#!/usr/bin/env bash
# Builds Eldvarra and starts the viewer from the repository root.
# Without a display it runs the viewer under Xvfb for ELDVARRA_RUN_SECONDS (default 10),
# saves a screenshot of the window (ELDVARRA_SCREENSHOT, default out/run-screenshot.png),
# and closes the viewer with Escape.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec build/src/eldvarra
fi

seconds="${ELDVARRA_RUN_SECONDS:-10}"
screenshot="${ELDVARRA_SCREENSHOT:-out/run-screenshot.png}"
mkdir -p "$(dirname "$screenshot")"

display_number=99
while [ -e "/tmp/.X${display_number}-lock" ]; do display_number=$((display_number + 1)); done
export DISPLAY=":${display_number}"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
viewer_pid=""
cleanup() {
  [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

echo "No display: running the viewer under Xvfb ($DISPLAY) for ${seconds} s."
build/src/eldvarra &
viewer_pid=$!
sleep "$seconds"

window_id="$(xdotool search --name "." 2>/dev/null | head -n 1 || true)"
if [ -n "$window_id" ] && kill -0 "$viewer_pid" 2>/dev/null; then
  import -window "$window_id" "$screenshot"
  echo "Screenshot of the window: $screenshot"
  xdotool windowfocus "$window_id" key Escape || true
else
  echo "The viewer's window was not found; no screenshot taken."
fi

status=0
for _ in $(seq 100); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$viewer_pid" 2>/dev/null; then
  echo "The viewer did not close on Escape; stopping it."
  kill "$viewer_pid"
  status=1
fi
wait "$viewer_pid" || status=$?
viewer_pid=""
echo "The viewer exited with status $status."
exit "$status"
