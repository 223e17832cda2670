#!/usr/bin/env bash
# Object edits survive a restart: the real viewer on the X display saves the set-up's layout
# with F5, moves the object in view with the editing keys and saves again; a second start
# restores that file (and says so), and saving there gives the same file byte for byte. A layout
# refused at start is set aside as sceneLayout.txt.refused by the next F5.
# Runs in a scratch folder that links to the repository's assets and shaders.
set -uo pipefail
viewer="$(realpath "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/viewer_run.sh"
cd "$out_dir/run"

failures=0
start() {
  log="$out_dir/$1.log"
  start_viewer "$log"
  wait_for '^Failed to open camera path file: recordedCameraPath.txt$' || fail "$1: the scene was not set up"
  sleep 1
}

start first
[ -n "$window" ] || { fail "no window"; exit 1; }
press F5
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "first: F5 saved nothing"
cp sceneLayout.txt setup-layout.txt
press Tab
press Right 2
press P
press F5
sleep 1
grep -c '^Scene layout saved to sceneLayout.txt$' "$log" | grep -qx 2 || fail "first: the second F5 saved nothing"
stop first
changed="$(diff setup-layout.txt sceneLayout.txt | grep -c '^>')"
[ "$changed" = 1 ] || fail "editing changed $changed lines of the layout, expected the one object moved"
cp sceneLayout.txt edited-layout.txt

start second
grep -q '^Scene layout restored from sceneLayout.txt: 13 objects placed$' "$log" \
  || fail "second: no line says the layout was restored: $(cat "$log")"
press F5
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "second: F5 saved nothing"
stop second
cmp -s edited-layout.txt sceneLayout.txt || fail "the restored layout differs: $(diff edited-layout.txt sceneLayout.txt)"
[ ! -e sceneLayout.txt.partial ] || fail "a partial layout file was left behind"

# A damaged layout: the bad line is reported with its number, the rest still applies.
sed -i '3s/ [^ ]*$/ nonsense/' sceneLayout.txt
start third
grep -q '^sceneLayout.txt:3: ' "$log" || fail "third: the damaged line 3 was not reported: $(cat "$log")"
grep -q '^Scene layout restored from sceneLayout.txt: 12 objects placed$' "$log" || fail "third: the other objects were not placed"
stop third

# A layout the viewer refuses (too large) is set aside by the next F5, not written over.
truncate -s 20M sceneLayout.txt
start fourth
grep -q '^Failed to read the scene layout from sceneLayout.txt: ' "$log" || fail "fourth: the large layout was not refused"
press F5
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "fourth: F5 saved nothing"
grep -q '^The layout refused at start is kept as sceneLayout.txt.refused$' "$log" || fail "fourth: no line said where the refused layout went"
stop fourth
[ "$(stat -c %s sceneLayout.txt.refused 2>/dev/null)" = 20971520 ] || fail "fourth: the refused layout was not kept whole"
grep -q '^well ' sceneLayout.txt || fail "fourth: F5 did not write the town's layout"

[ "$failures" -eq 0 ] && echo "layout round trip: 1 passed, 0 failed" || echo "layout round trip: $failures failed"
exit $(( failures > 0 ))
