#!/usr/bin/env bash
# Runs the real viewer on the X display three times. Each run must open the 800 x 800
# "Eldvarra" window, exit with status 0 and print no failure line beyond those it expects.
#  - escape: a Tab tapped while the scene loads does nothing once it has loaded, a Tab pressed
#    afterwards switches the mode; F12 takes a screenshot, F3 switches the frame statistics on;
#    minimised (as a window manager would), the viewer renders no frames until it is restored;
#    Escape ends it.
#  - close: a close request from the window system ends it.
#  - settings: window sizes in the settings file that no window can have fall back to 800 with
#    one line each.
# The viewer runs in scratch folders that link to the repository's assets and shaders, so its
# screenshots and recordings stay out of the repository.
set -uo pipefail
viewer="$(realpath "$1")"
close_window="$(realpath "$2")"
set_window_state="$(realpath "$3")"
source "$(dirname "${BASH_SOURCE[0]}")/viewer_run.sh"
# The settings run reads its own settings file next to links to everything else in assets/.
mkdir -p "$out_dir/settings_run/src" "$out_dir/settings_run/assets"
ln -s "$root/src/Shader" "$out_dir/settings_run/src/Shader"
for entry in "$root"/assets/*; do
  [ "$(basename "$entry")" = settings.ini ] || ln -s "$entry" "$out_dir/settings_run/assets/"
done
printf '[window]\nwidth=-5\nheight=100000\ntitle=Eldvarra\n' >"$out_dir/settings_run/assets/settings.ini"
size_lines="ERROR: Window width '-5' in 'assets/settings.ini' is not between 1 and 16384. Using 800 instead.
ERROR: Window height '100000' in 'assets/settings.ini' is not between 1 and 16384. Using 800 instead."

# Frames can take a few hundred milliseconds on a software rasterizer: hold each key long
# enough for a frame to see it.
press() { xdotool windowfocus "$1" keydown "$2"; sleep 1; xdotool keyup "$2"; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

loaded_line='^Failed to open camera path file: recordedCameraPath.txt$'
count() { grep -c "$1" "$2"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

run_once() {
  local how="$1" log="$out_dir/$1.log"
  if [ "$how" = settings ]; then cd "$out_dir/settings_run"; else cd "$out_dir/run"; fi
  start_viewer "$log"
  if [ -z "$window" ]; then
    fail "$how: no window titled Eldvarra appeared"; kill "$pid" 2>/dev/null; wait "$pid"; cat "$log"; return
  fi
  local geometry
  geometry="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
  [ "$geometry" = "800x800" ] || fail "$how: window geometry is '$geometry', expected 800x800"
  if [ "$how" = escape ]; then
    # A tap while the scene loads: no frame runs yet, so the window system holds the key. The
    # window takes the focus once it is mapped.
    local focused=""
    for _ in $(seq 100); do
      xdotool windowfocus --sync "$window" 2>/dev/null && [ "$(xdotool getwindowfocus)" = "$window" ] && focused=yes && break
      sleep 0.1
    done
    [ -n "$focused" ] || fail "$how: the window took no focus while loading"
    xdotool key Tab
    grep -q "$loaded_line" "$log" && fail "$how: the scene had loaded before Tab was tapped"
  fi
  # The camera-path report comes right after the scene is set up, just before the frame loop.
  wait_for "$loaded_line"
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "$how: the viewer ended before it was asked to"
  if [ "$how" = escape ]; then
    sleep 2
    grep -q '^Transform mode: ' "$log" && fail "$how: a Tab tapped while loading acted after the load"
    press "$window" Tab
    for _ in $(seq 50); do grep -q '^Transform mode: ' "$log" && break; sleep 0.1; done
    [ "$(count '^Transform mode: TRANSLATE$' "$log")" -eq 1 ] || fail "$how: Tab after the load did not switch the mode once"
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

    # Shown, the statistics line comes once a second; minimised, no frame is rendered at all.
    local ticks_per_second shown_ticks hidden_ticks lines_before
    ticks_per_second="$(getconf CLK_TCK)"
    shown_ticks="$(cpu_ticks "$pid")"; sleep 3; shown_ticks=$(( $(cpu_ticks "$pid") - shown_ticks ))
    "$set_window_state" "$window" iconic
    # Let the frame under way when the window went finish: two frames' time and a second.
    local frame_ms
    frame_ms="$(grep '^fps: ' "$log" | tail -n 1 | sed 's/.*frame_ms: \([0-9.]*\).*/\1/')"
    sleep "$(echo "scale=2; 1 + 2 * ${frame_ms:-1000} / 1000" | bc)"
    lines_before="$(count '^fps: ' "$log")"
    hidden_ticks="$(cpu_ticks "$pid")"; sleep 3; hidden_ticks=$(( $(cpu_ticks "$pid") - hidden_ticks ))
    [ "$(count '^fps: ' "$log")" -eq "$lines_before" ] || fail "$how: frames were rendered while minimised"
    echo "$how: processor time in 3 s: $(echo "scale=2; $shown_ticks / $ticks_per_second" | bc) s shown," \
      "$(echo "scale=2; $hidden_ticks / $ticks_per_second" | bc) s minimised"
    "$set_window_state" "$window" normal
    for _ in $(seq 100); do [ "$(count '^fps: ' "$log")" -gt "$lines_before" ] && break; sleep 0.1; done
    [ "$(count '^fps: ' "$log")" -gt "$lines_before" ] || fail "$how: frames did not resume after the restore"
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
  local expected="$loaded_line"
  if [ "$how" = settings ]; then
    [ "$(head -n 2 "$log")" = "$size_lines" ] || { fail "$how: the size lines are missing:"; head -n 2 "$log"; }
    expected="$expected|^ERROR: Window (width|height) '"
  fi
  if grep -E 'ERROR|Error|Failed|Unsupported|Invalid|No diffuse|Cubemap texture failed' "$log" \
      | grep -vE "$expected" | grep -q .; then
    fail "$how: unexpected output:"; cat "$log"
  fi
  echo "$how: status $status, $(wc -l <"$log") lines of output"
}

run_once escape
run_once close
run_once settings
[ "$failures" -eq 0 ] && echo "viewer smoke: 3 passed, 0 failed" || echo "viewer smoke: $failures failed"
exit $(( failures > 0 ))
