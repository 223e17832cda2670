#!/usr/bin/env bash
# Files that take the importer down, in the real viewer: started on a layout that moves a town
# object, it opens in one run every input of fuzz/known-assimp-faults (each crashed the library
# in the viewer once), a file that asks for memory without end, and a file that takes longer
# than the wall deadline, which the run's settings make small. The glTF skin without inverse bind
# matrices joins the town; each refused file gives exactly one "Cannot open PATH: ..." line that
# says how the importer ended; the viewer runs on, F5 still saves the moved object, and Escape
# ends it with status 0. Then, with a large file still importing, Escape ends the viewer and its
# import process at once: the seconds it took are printed. Last, the capture tool holds its
# imports to the same settings: at 256 MB the large file runs out of memory, its frame is written
# all the same and the run ends with the tool's "add refused" status, 7.
set -uo pipefail
viewer="$(realpath "$1")"
capture="$(realpath "$2")"
source "$(dirname "${BASH_SOURCE[0]}")/viewer_run.sh"
failures=0
cd "$out_dir/run"
# A copy of the known faults, so that only this test's import processes lie under $out_dir
# (other tests open the same files beside it).
cp -r "$root/fuzz/known-assimp-faults" "$out_dir/known-faults"
faults="$out_dir/known-faults"

# Import processes of this test's files (their paths all lie under $out_dir).
importers() { pgrep -f "eldvarra-import .*$out_dir" || true; }

# This run's own settings file beside links to the rest of assets/: a wall deadline of 1 s.
rm assets
mkdir assets
for entry in "$root"/assets/*; do
  [ "$(basename "$entry")" = settings.ini ] || ln -s "$entry" assets/
done
printf '[window]\ntitle=Eldvarra\n[import]\ndeadline_seconds=1\n' >assets/settings.ini

# A 1000 x 1000 grid of two million triangles (120 MB of OBJ): several seconds of import on
# any machine, under the memory limit.
mkdir big
awk 'BEGIN {
  n = 1000
  for (j = 0; j <= n; j++) for (i = 0; i <= n; i++) printf "v %d %d 0\n", i, j
  for (j = 0; j <= n; j++) for (i = 0; i <= n; i++) printf "vt %g %g\n", i / n, j / n
  print "vn 0 0 1"
  for (j = 0; j < n; j++) for (i = 0; i < n; i++) {
    a = j * (n + 1) + i + 1; b = a + 1; c = a + n + 1; d = c + 1
    printf "f %d/%d/1 %d/%d/1 %d/%d/1\nf %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, b, b, d, d, a, a, d, d, c, c
  }
}' >big/grid.obj
# Two thousand million floats declared for an array that holds nine: the COLLADA reader sets
# aside room for them all before it reads one.
mkdir bomb
cat >bomb/huge_count.dae <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <library_geometries><geometry id="g"><mesh>
    <source id="p">
      <float_array id="pa" count="2000000000">0 0 0 1 0 0 0 1 0</float_array>
      <technique_common><accessor source="#pa" count="3" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common>
    </source>
    <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
    <triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="s"><node id="n"><instance_geometry url="#g"/></node></visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
EOF

# The town edit: the set-up's layout with its first object moved 3 units along x.
start setup || exit 1
wait_for '^Failed to open camera path file: recordedCameraPath.txt$' || fail "setup: the scene was not set up"
sleep 1
press F5
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "setup: F5 saved nothing"
stop setup
moved="$(awk '!/^[+#]/ && NF >= 4 { $2 = $2 + 3; print; exit }' sceneLayout.txt)"
[ -n "$moved" ] || fail "no object line in the layout: $(cat sceneLayout.txt)"
moved_name="$(echo "$moved" | cut -d' ' -f1)"
moved_x="$(echo "$moved" | cut -d' ' -f2)"
awk -v line="$moved" -v name="$moved_name" '$1 == name && !done { print line; done = 1; next } { print }' \
  sceneLayout.txt >edited.txt && mv edited.txt sceneLayout.txt

# Every known fault, then the memory and the deadline cases.
opened=()
for file in "$faults"/*; do
  case "$file" in *.md) continue ;; esac
  opened+=("$file")
done
skin="$faults/gltf_skin_without_inverse_bind_matrices.gltf"
crash="$faults/collada_name_array_without_count.dae"
opened+=("$PWD/bomb/huge_count.dae" "$PWD/big/grid.obj")
start faults "${opened[@]}" || exit 1
wait_for "^Cannot open $PWD/big/grid.obj: " || fail "faults: the last file was not settled: $(cat "$log")"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "faults: the viewer ended: $(cat "$log")"
grep -q '^Scene layout restored from sceneLayout.txt: 13 objects placed' "$log" \
  || fail "faults: the edited layout was not restored: $(cat "$log")"
for file in "${opened[@]}"; do
  lines="$(grep -cF -e "Cannot open $file: " -e " from $file" "$log")"
  [ "$lines" = 1 ] || fail "faults: $lines lines for $file"
  grep -F -e "Cannot open $file: " -e " from $file" "$log" | sed "s|$out_dir|TMP|; s|$root|REPO|"
done
grep -qx "Added gltf_skin_without_inverse_bind_matrices.gltf from $skin" "$log" \
  || fail "faults: the skin without inverse bind matrices did not join the town"
grep -qx "Cannot open $crash: the importer stopped: Segmentation fault" "$log" \
  || fail "faults: the COLLADA crash was not refused as a crash"
# Sanitizer builds go without the import's address-space limit (AddressSanitizer reserves
# terabytes of it), so there the memory cases need only their one line or the file itself.
sanitized=0
[ -z "${ASAN_OPTIONS:-}" ] || sanitized=1
if [ "$sanitized" -eq 0 ]; then
  grep -qx "Cannot open $PWD/bomb/huge_count.dae: ran out of memory" "$log" \
    || fail "faults: the huge count was not refused as out of memory"
fi
grep -qx "Cannot open $PWD/big/grid.obj: took longer than 1 s" "$log" \
  || fail "faults: the large file was not refused at the settings' deadline"
[ -z "$(importers)" ] || fail "faults: an import process is left: $(importers)"
press F5
wait_for '^Scene layout saved to sceneLayout.txt$' || fail "faults: F5 saved nothing"
stop faults
# The layout writes its own digits: the moved object's x is compared as a number.
awk -v name="$moved_name" -v x="$moved_x" '$1 == name { found = 1; d = $2 - x; if (d > 1e-3 || d < -1e-3) exit 1 }
  END { exit !found }' sceneLayout.txt || fail "faults: F5 lost the moved object: $(cat sceneLayout.txt)"
grep -q "^+model \"$skin\" " sceneLayout.txt || fail "faults: F5 did not keep the opened skin: $(cat sceneLayout.txt)"

# Quit at once: Escape while the large file is still importing (the default 60 s deadline).
printf '[window]\ntitle=Eldvarra\n' >assets/settings.ini
rm sceneLayout.txt
start quit "$PWD/big/grid.obj" || exit 1
for _ in $(seq 600); do [ -n "$(importers)" ] && break; sleep 0.1; done
sleep 1
[ -n "$(importers)" ] || fail "quit: the import was not running 1 s after it started: $(cat "$log")"
xdotool windowfocus "$window" keydown Escape
begin="$(date +%s.%N)"
(sleep 0.5; xdotool keyup Escape 2>/dev/null) &
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || [ -n "$(importers)" ] || break
  sleep 0.02
done
end="$(date +%s.%N)"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "quit: exit status $status"
seconds="$(printf "%.2f" "$(echo "$end - $begin" | bc)")"
echo "quit while importing: viewer and import process gone ${seconds} s after Escape"
[ -z "$(importers)" ] || fail "quit: an import process is left: $(importers)"
# Only a wait for the whole import could take this long.
[ "$(echo "$seconds < 5" | bc)" = 1 ] || fail "quit: took $seconds s"

printf '[window]\ntitle=Eldvarra\n[import]\nmemory_mb=256\n' >assets/settings.ini
"$capture" --size 96x64 --frames 1 --warmup 0 --profile-frames 0 --add "$PWD/big/grid.obj" --out shots \
  >capture.txt 2>&1
status=$?
grep -x "Cannot open $PWD/big/grid.obj: .*" capture.txt | sed "s|$out_dir|TMP|"
if [ "$sanitized" -eq 0 ]; then
  [ "$status" -eq 7 ] || fail "capture: exited with $status, not 7"
  grep -qx "Cannot open $PWD/big/grid.obj: ran out of memory" capture.txt \
    || fail "capture: the settings' memory limit did not refuse the large file: $(cat capture.txt)"
else
  [ "$status" -eq 0 ] || [ "$status" -eq 7 ] || fail "capture: exited with $status"
fi
[ -s shots/frame_00001.png ] || fail "capture: no frame written"

[ "$failures" -eq 0 ] && echo "import faults: 1 passed, 0 failed" || echo "import faults: $failures failed"
exit $(( failures > 0 ))
