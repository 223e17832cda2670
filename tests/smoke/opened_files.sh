#!/usr/bin/env bash
# The user's own model files in the real viewer: a file named on the command line joins the town
# and a missing one is refused with its line, the viewer running on; F5 keeps the opened object
# on a +model line (its path relative to the working directory, a space in it quoted); a second
# start without files loads it again from the layout, and a third, after the file is gone,
# reports the line and places the town, and its F5 keeps the gone file's line as it was. Every
# run ends with status 0.
set -uo pipefail
viewer="$(realpath "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/viewer_run.sh"
failures=0
cd "$out_dir/run"
mkdir -p "my models"
cp /usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb "my models/box one.glb"


start first "my models/box one.glb" "missing.glb"
wait_for '^Cannot open missing.glb: ' || fail "first: the missing file was not reported: $(cat "$log")"
wait_for '^Added box_one.glb from my models/box one.glb$' || fail "first: the file did not join the town: $(cat "$log")"
press F5
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "first: F5 saved nothing"
stop first
grep -qx '+model "my models/box one.glb" "box_one.glb" .*' sceneLayout.txt \
  || fail "no +model line kept the opened file: $(cat sceneLayout.txt)"

start second
wait_for '^Added box_one.glb from my models/box one.glb$' || fail "second: the kept file was not loaded: $(cat "$log")"
stop second

kept_line="$(grep '^+model ' sceneLayout.txt)"
rm "my models/box one.glb"
start third
wait_for '^sceneLayout.txt:[0-9]+: ' || fail "third: the line of the gone file was not reported: $(cat "$log")"
wait_for '^Scene layout restored from sceneLayout.txt: 13 objects placed' || fail "third: the town was not placed"
# The file is gone for now (an unplugged drive): saving keeps its line as it was.
press F5
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "third: F5 saved nothing"
stop third
grep -qxF -- "$kept_line" sceneLayout.txt || fail "third: F5 dropped the line of the gone file: $(cat sceneLayout.txt)"

[ "$failures" -eq 0 ] && echo "opened files: 1 passed, 0 failed" || echo "opened files: $failures failed"
exit $(( failures > 0 ))
