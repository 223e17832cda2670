#!/usr/bin/env bash
# One frame taken apart by the capture tool: every image after its pass, each of the size it
# should have, and passes.txt naming the five passes in order with their figures.
set -uo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# PNG width and height from the IHDR chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
# Colour type from the IHDR chunk: 0 grey, 2 RGB.
png_colour() { od -An -tu1 -j25 -N1 "$1" | tr -d ' '; }

"$capture" --passes "$work/passes" --size 96x64 --warmup 1 >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "exited with $status: $(cat "$work/err.txt")"

# The maps are shrunk to the window's larger side; the window images are the window's size.
for name in 01_sun_shadow 02_lamp_shadow_px 03_lamp_shadow_nx 04_lamp_shadow_py 05_lamp_shadow_ny \
  06_lamp_shadow_pz 07_lamp_shadow_nz; do
  file="$work/passes/$name.png"
  [ -s "$file" ] || { fail "no $name.png"; continue; }
  [ "$(png_size "$file")" = 96x96 ] || fail "$name.png is $(png_size "$file"), not 96x96"
  [ "$(png_colour "$file")" = 0 ] || fail "$name.png is not grey"
done
for name in 08_after_lit 09_after_terrain 10_after_sky; do
  file="$work/passes/$name.png"
  [ -s "$file" ] || { fail "no $name.png"; continue; }
  [ "$(png_size "$file")" = 96x64 ] || fail "$name.png is $(png_size "$file"), not 96x64"
done
# The window changes with every pass: terrain and sky each add to the picture.
cmp -s "$work/passes/08_after_lit.png" "$work/passes/09_after_terrain.png" && fail "the terrain drew nothing"
cmp -s "$work/passes/09_after_terrain.png" "$work/passes/10_after_sky.png" && fail "the sky drew nothing"

table="$work/passes/passes.txt"
[ -s "$table" ] || fail "no passes.txt"
[ "$(grep -v '^#' "$table" | cut -d' ' -f1 | tr '\n' ' ')" = "dir_shadow point_shadow lit terrain sky " ] \
  || fail "passes.txt does not list the five passes in order: $(cat "$table")"
# Each row: name, wall ms, GPU ms, draws, triangles; every pass of the town draws something.
[ "$(grep -Ec '^[a-z_]+ [0-9]+\.[0-9]{3} [0-9]+\.[0-9]{3} [1-9][0-9]* [1-9][0-9]*$' "$table")" = 5 ] \
  || fail "passes.txt rows: $(cat "$table")"
grep -q '^sky [0-9.]* [0-9.]* 1 12$' "$table" || fail "the sky is one draw of 12 triangles: $(grep '^sky' "$table")"
# The same table on standard output.
grep -qF "$(grep '^lit ' "$table")" "$work/out.txt" || fail "the table is not on standard output"

# A folder that cannot be made is refused with status 6 before anything is drawn.
touch "$work/file"
"$capture" --passes "$work/file/passes" --size 96x64 >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 6 ] || fail "an impossible folder exited with $status"
grep -q "cannot create" "$work/err.txt" || fail "no message for the impossible folder: $(cat "$work/err.txt")"

# A file to add that is missing: every image and the table are written, then status 7.
"$capture" --passes "$work/added" --size 96x64 --warmup 0 --add "$work/missing.obj" >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 7 ] || fail "a missing --add file exited with $status, not 7"
grep -q "^Cannot open $work/missing.obj: " "$work/err.txt" || fail "missing --add file: no line in: $(cat "$work/err.txt")"
[ -s "$work/added/10_after_sky.png" ] && [ -s "$work/added/passes.txt" ] || fail "missing --add file: the passes were not written"

# Not with a video or the baseline.
"$capture" --passes "$work/p" --baseline >/dev/null 2>&1
[ $? -eq 2 ] || fail "--passes with --baseline was not refused"

[ "$failures" -eq 0 ] && echo "capture passes: all checks passed"
exit "$failures"
