#!/usr/bin/env bash
# The panel in the real viewer on the X display, driven as a user would with xdotool:
#  - O pauses the characters, so that screenshots differ only where something was changed;
#  - F2 shows the panel: the F12 screenshot changes where the panel stands and nowhere else;
#  - a click on its point-light switch turns the lamp's light off: the ground under the
#    street light darkens, and matches the frame that L gives after the click is undone;
#  - the Object section's button saves the layout as F5 does, and says so;
#  - F2 hides it again: the frame is the one before it was shown, so the camera did not turn
#    with the pointer or jump when the cursor was captured again;
#  - Escape quits with status 0 and nothing unexpected printed.
# Runs in a scratch folder that links to the repository's assets and shaders.
set -uo pipefail
viewer="$(realpath "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/viewer_run.sh"
cd "$out_dir/run"
log="$out_dir/viewer.log"

# Window coordinates of the panel's point-light switch: the panel opens at a fixed place and
# size with the switches on top, in the library's fixed built-in font.
switch_x=27
switch_y=92
# The Object section's header, and its layout button once the section is open.
object_header_x=60
object_header_y=390
layout_button_x=90
layout_button_y=522
# Regions as WIDTHxHEIGHT+X+Y: the ground under the street light, the view beside the panel
# (clear of the start hint in the bottom-left corner), the panel's place, the switch's box.
ground=150x90+610+470
view=420x800+380+0
panel_region=360x560+10+10
switch_box=16x16+19+84

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Frames can take a few hundred milliseconds on a software rasterizer: hold each key and
# button long enough for a frame to see it, and give the next frames time to show the change.
press() { xdotool windowfocus "$window" keydown "$1"; sleep 1; xdotool keyup "$1"; sleep 1.5; }
click() {
  xdotool mousemove --window "$window" "$1" "$2"; sleep 1
  xdotool mousedown 1; sleep 1; xdotool mouseup 1; sleep 2
}
# Takes an F12 screenshot and prints its path.
shot() {
  local before
  before="$(grep -c '^Screenshot saved to ' "$log")"
  press F12
  for _ in $(seq 200); do
    [ "$(grep -c '^Screenshot saved to ' "$log")" -gt "$before" ] && break
    sleep 0.1
  done
  grep '^Screenshot saved to ' "$log" | tail -n 1 | sed 's/^Screenshot saved to //'
}
# Pixels of a region that differ by more than 3% in any channel between two screenshots.
differing() { compare -metric AE -fuzz 3% "$1[$3]" "$2[$3]" null: 2>&1 | sed 's/ .*//'; }
pixels() { local size="${1%%+*}"; echo $(( ${size%x*} * ${size#*x} )); }
expect_same() { # a b region what
  local n; n="$(differing "$1" "$2" "$3")"
  [ "$n" -le $(( $(pixels "$3") / 100 )) ] || fail "$4: $n pixels of $3 differ"
  echo "$4: $n pixels of $3 differ"
}
expect_changed() { # a b region what minimum-fraction-percent
  local n; n="$(differing "$1" "$2" "$3")"
  [ "$n" -ge $(( $(pixels "$3") * $5 / 100 )) ] || fail "$4: only $n pixels of $3 differ"
  echo "$4: $n pixels of $3 differ"
}

start_viewer "$log"
[ -n "$window" ] || { echo "FAIL: no window titled Eldvarra appeared"; cat "$log"; kill "$pid" 2>/dev/null; exit 1; }
wait_for '^Failed to open camera path file: recordedCameraPath.txt$'
sleep 1

press o
hidden="$(shot)"
press F2
sleep 1
shown="$(shot)"
expect_changed "$hidden" "$shown" "$panel_region" "F2 shows the panel" 50
expect_same "$hidden" "$shown" "$view" "beside the panel the view stays"

click "$switch_x" "$switch_y"
clicked_off="$(shot)"
expect_changed "$shown" "$clicked_off" "$ground" "the switch turns the lamp's light off" 20
expect_changed "$shown" "$clicked_off" "$switch_box" "the switch shows it" 10
click "$switch_x" "$switch_y"
clicked_on="$(shot)"
expect_same "$shown" "$clicked_on" "$ground" "a second click turns it on again"
press l
key_off="$(shot)"
expect_same "$clicked_off" "$key_off" "$ground" "L turns it off exactly as the switch does"
expect_same "$clicked_off" "$key_off" "$switch_box" "the switch follows L"
press l

click "$object_header_x" "$object_header_y"
click "$layout_button_x" "$layout_button_y"
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "the layout button saved nothing"
[ -s sceneLayout.txt ] || fail "no sceneLayout.txt after the layout button"

press F2
sleep 1
hidden_again="$(shot)"
expect_same "$hidden" "$hidden_again" "$view" "F2 hides the panel and the camera has not moved"
expect_changed "$shown" "$hidden_again" "$panel_region" "the panel is gone" 50

press Escape
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  fail "the viewer did not end on Escape"; kill -9 "$pid"
fi
wait "$pid"; status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
if grep -E 'ERROR|Error|Failed|Unsupported|Invalid|No diffuse|Cubemap texture failed' "$log" \
    | grep -vE '^Failed to open camera path file: recordedCameraPath.txt$' | grep -q .; then
  fail "unexpected output:"; cat "$log"
fi
[ -f imgui.ini ] && fail "the panel wrote imgui.ini"
[ "$failures" -eq 0 ] && echo "panel smoke: 1 passed, 0 failed" || echo "panel smoke: $failures failed"
exit $(( failures > 0 ))
