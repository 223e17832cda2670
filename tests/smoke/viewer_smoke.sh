#!/usr/bin/env bash
# Runs the real viewer on the X display twice: once ended by the Escape key, once by a
# close request from the window system. Each run must open the 800 x 800 "Eldvarra" window,
# render frames, exit with status 0 and print no failure line. The first run also takes a
# screenshot with F12 and switches the frame statistics on with F3.
# The viewer runs in a scratch folder that links to the repository's assets and shaders, so
# its screenshots and recordings stay out of the repository.
set -uo pipefail
viewer="$(realpath "$1")"
close_window="$(realpath "$2")"
root="$(pwd)"
out_dir="$(mktemp -d)"
trap 'rm -rf "$out_dir"' EXIT
mkdir -p "$out_dir/run/src"
ln -s "$root/assets" "$out_dir/run/assets"
ln -s "$root/src/Shader" "$out_dir/run/src/Shader"
cd "$out_dir/run"

# Frames can take a few hundred milliseconds on a software rasterizer: hold each key long
# enough for a frame to see it.
press() { xdotool windowfocus "$1" keydown "$2"; sleep 1; xdotool keyup "$2"; }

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
  # The camera-path report comes right after the scene is set up, just before the frame loop.
  for _ in $(seq 1200); do
    grep -q '^Failed to open camera path file: recordedCameraPath.txt$' "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$how: the viewer ended before it was asked to"
  if [ "$how" = escape ]; then
    press "$window" F3
    press "$window" F12
    local shot=""
    for _ in $(seq 200); do
      shot="$(ls screenshots/*.png 2>/dev/null | head -n 1)"
      grep -q '^Screenshot saved to ' "$log" && grep -q '^fps: ' "$log" && break
      sleep 0.1
    done
    if [ -z "$shot" ]; then
      fail "$how: F12 wrote no screenshot"
    else
      grep -q "^Screenshot saved to $shot\$" "$log" || fail "$how: no line names the screenshot $shot"
      [ "$(identify -format '%wx%h' "$shot")" = "800x800" ] || fail "$how: screenshot is not 800x800"
    fi
    grep -q '^fps: [0-9.]* frame_ms: [0-9.]* dir_shadow: ' "$log" || fail "$how: F3 printed no statistics line"
    press "$window" Escape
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
