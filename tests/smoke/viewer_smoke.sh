#!/usr/bin/env bash
# Runs the real viewer on the X display twice: once ended by the Escape key, once by a
# close request from the window system. Each run must open the 800 x 800 "Eldvarra" window,
# render frames, exit with status 0 and print no failure line.
set -uo pipefail
viewer="$1"
close_window="$2"
out_dir="$(mktemp -d)"
trap 'rm -rf "$out_dir"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run_once() {
  local how="$1" log="$out_dir/$1.log"
  "$viewer" >"$log" 2>&1 &
  local pid=$!
  local window=""
  for _ in $(seq 600); do
    window="$(xdotool search --name '^Eldvarra$' 2>/dev/null | head -n 1)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "$how: no window titled Eldvarra appeared"; kill "$pid" 2>/dev/null; wait "$pid"; cat "$log"; return
  fi
  local geometry
  geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
  [ "$geometry" = "800x800" ] || fail "$how: window geometry is '$geometry', expected 800x800"
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "$how: the viewer ended before it was asked to"
  if [ "$how" = escape ]; then
    xdotool windowfocus "$window" key Escape
  else
    "$close_window" "$window"
  fi
  local status=""
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$how: the viewer did not end"; kill -9 "$pid"; wait "$pid"; return
  fi
  wait "$pid"; status=$?
  [ "$status" -eq 0 ] || fail "$how: exit status $status"
  if grep -E 'ERROR|Error|Failed|Unsupported|Invalid|No diffuse|Cubemap texture failed' "$log" \
      | grep -v '^Failed to open camera path file: recordedCameraPath.txt$' | grep -q .; then
    fail "$how: unexpected output:"; cat "$log"
  fi
  echo "$how: status $status, $(wc -l <"$log") lines of output"
}

run_once escape
run_once close
[ "$failures" -eq 0 ] && echo "viewer smoke: 2 passed, 0 failed" || echo "viewer smoke: $failures failed"
exit $(( failures > 0 ))
