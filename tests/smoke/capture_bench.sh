#!/usr/bin/env bash
# The capture tool as a benchmark in someone's CI: the machine and driver lines, the frame
# figures, the per-frame CSV and the JSON summary; and the reference check: the tool's own last
# frame passes against itself, a tampered copy fails with status 4, a reference of another size
# or none at all with status 5, before any frame is drawn; a missing file to add, or one that
# crashes the importer, gives status 7 after everything is written; figures go into devices,
# pipes and links without replacing them.
set -uo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

size=96x64
common=(--size "$size" --frames 6 --warmup 2 --profile-frames 3)

# The reference: the last frame, written by the tool itself.
"$capture" "${common[@]}" --out "$work/shot" >"$work/first.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "writing the reference exited with $status: $(cat "$work/err.txt")"
reference="$work/shot/frame_00006.png"
[ -s "$reference" ] || fail "no last frame at $reference"

"$capture" "${common[@]}" --csv "$work/frames.csv" --json "$work/summary.json" --ref "$reference" \
  >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "the same look exited with $status: $(cat "$work/err.txt")"
for line in '^gl_vendor: [^0-9-]' '^gl_renderer: ' '^gl_version: ' '^cores: [1-9][0-9]*$' '^load_1m: [0-9.]+$' \
  '^warmup_frames: 2$' '^frame_ms_min: ' '^frame_ms_median: ' '^frame_ms_mean: ' '^frame_ms_p95: ' \
  '^frame_ms_p99: ' '^frame_ms_max: ' '^first_frame_ms: ' '^ms_lit: ' '^proc_cpu_ms_terrain: ' \
  '^ref_diff_fraction: 0.000000$' '^ref_differs: 0$'; do
  grep -Eq "$line" "$work/out.txt" || fail "no line $line in: $(cat "$work/out.txt")"
done
# The driver's strings stay out of the numeric figures that bench/run.sh takes medians of.
if grep -E '^[a-z_0-9]+: [-0-9.]+$' "$work/out.txt" | grep -q '^gl_'; then fail "a GL string reads as a number"; fi
# The order statistics are in order.
awk -F': ' '{ v[$1] = $2 } END {
  exit !(v["frame_ms_min"] <= v["frame_ms_median"] && v["frame_ms_median"] <= v["frame_ms_p95"] &&
         v["frame_ms_p95"] <= v["frame_ms_p99"] && v["frame_ms_p99"] <= v["frame_ms_max"] &&
         v["frame_ms_min"] <= v["frame_ms_mean"] && v["frame_ms_mean"] <= v["frame_ms_max"]) }' "$work/out.txt" \
  || fail "frame figures out of order: $(grep '^frame_ms' "$work/out.txt")"

# CSV: the header, frames 2 to 6 timed (pass cells empty), frames 7 to 9 profiled.
header="frame,ms,ms_dir_shadow,ms_point_shadow,ms_lit,ms_terrain,ms_sky"
[ "$(head -1 "$work/frames.csv")" = "$header" ] || fail "CSV header: $(head -1 "$work/frames.csv")"
[ "$(tail -n +2 "$work/frames.csv" | cut -d, -f1 | tr '\n' ' ')" = "2 3 4 5 6 7 8 9 " ] \
  || fail "CSV frames: $(cut -d, -f1 "$work/frames.csv" | tr '\n' ' ')"
[ "$(grep -Ec '^[0-9]+,[0-9.]+,,,,,$' "$work/frames.csv")" = 5 ] || fail "CSV: timed rows: $(cat "$work/frames.csv")"
[ "$(grep -Ec '^[0-9]+(,[0-9]+\.[0-9]{3}){6}$' "$work/frames.csv")" = 3 ] \
  || fail "CSV: profiled rows: $(cat "$work/frames.csv")"
# The CSV's timed frames give the printed median (nearest rank, as the tool computes it).
csv_median="$(awk -F, 'NR > 1 && $3 == "" { print $2 }' "$work/frames.csv" | sort -n | sed -n 3p)"
grep -q "^frame_ms_median: $csv_median$" "$work/out.txt" || fail "CSV median $csv_median is not the printed one"

# JSON: one object holding every printed figure with the same value, and the options.
if command -v python3 >/dev/null; then
  python3 - "$work/summary.json" "$work/out.txt" <<'PY' || fail "JSON summary: $(cat "$work/summary.json")"
import json, re, sys
summary = json.load(open(sys.argv[1]))
for line in open(sys.argv[2]):
    # The figures, not the loading lines the scene prints on the way.
    if not re.match(r"[a-z_0-9]+: ", line):
        continue
    name, value = line.rstrip("\n").split(": ", 1)
    got = summary[name]
    if isinstance(got, str):
        assert value in (got, '"%s"' % got), (name, value, got)
    else:
        assert abs(got - float(value)) < 1e-3, (name, value, got)
options = summary["options"]
assert options["width"] == 96 and options["height"] == 64 and options["warmup"] == 2, options
assert options["profile_frames"] == 3 and options["ref"].endswith("frame_00006.png"), options
PY
else
  grep -q '"gl_renderer": "' "$work/summary.json" || fail "JSON has no renderer: $(cat "$work/summary.json")"
fi
[ ! -e "$work/summary.json.partial" ] && [ ! -e "$work/frames.csv.partial" ] || fail "a partial file was left behind"

# A changed look: a block of the reference painted over.
convert "$reference" -fill '#ff00ff' -draw 'rectangle 0,0 40,30' "$work/tampered.png"
"$capture" "${common[@]}" --json "$work/tampered.json" --ref "$work/tampered.png" >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 4 ] || fail "tampered reference exited with $status, not 4"
grep -q "^frame 6 differs from the reference $work/tampered.png: " "$work/err.txt" \
  || fail "tampered reference: no line in: $(cat "$work/err.txt")"
grep -q '^ref_differs: 1$' "$work/out.txt" || fail "tampered reference: no ref_differs: 1"
grep -q '"ref_differs": 1' "$work/tampered.json" || fail "tampered reference: the summary was not written"
# A threshold above the painted share lets it pass.
"$capture" "${common[@]}" --ref "$work/tampered.png" --ref-threshold 0.5 >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || fail "tampered reference under a loose threshold exited with $status"

# References that cannot be compared: status 5 and a line, before any frame.
convert "$reference" -resize 50% "$work/small.png"
check_unusable() {
  local name="$1" line="$2" ref="$3"
  "$capture" "${common[@]}" --ref "$ref" >"$work/out.txt" 2>"$work/err.txt"
  local status=$?
  [ "$status" -eq 5 ] || fail "$name: exited with $status, not 5"
  grep -q "$line" "$work/err.txt" || fail "$name: no line '$line' in: $(cat "$work/err.txt")"
  [ ! -s "$work/out.txt" ] || fail "$name: frames were drawn: $(cat "$work/out.txt")"
}
check_unusable "other size" "the reference $work/small.png is 48x32, the frames are $size" "$work/small.png"
check_unusable "missing" "cannot read the reference $work/none.png: " "$work/none.png"
echo "not an image" >"$work/text.png"
check_unusable "not an image" "cannot read the reference $work/text.png: " "$work/text.png"

# Bad values: the usage and status 2.
for bad in "--ref-threshold 2 --ref $reference" "--ref $reference --baseline" "--warmup -3" "--ref-threshold 0.1"; do
  # shellcheck disable=SC2086
  "$capture" $bad >/dev/null 2>"$work/err.txt"
  status=$?
  [ "$status" -eq 2 ] || fail "'$bad' exited with $status, not 2"
  grep -q '^usage: ' "$work/err.txt" || fail "'$bad': no usage in: $(cat "$work/err.txt")"
done

# An unwritable summary: status 6 and a line.
"$capture" "${common[@]}" --json "$work/missing/dir/summary.json" >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 6 ] || fail "unwritable summary exited with $status, not 6"
grep -q "cannot write $work/missing/dir/summary.json" "$work/err.txt" || fail "unwritable summary: $(cat "$work/err.txt")"

# A file to add that is missing, or that crashes the library in the import process: the frames
# and figures are written all the same, and the run ends with status 7 so that a script can tell.
light=(--size "$size" --frames 2 --warmup 0 --profile-frames 1)
crash="$(realpath "$(dirname "${BASH_SOURCE[0]}")/../../fuzz/known-assimp-faults/collada_name_array_without_count.dae")"
while IFS='|' read -r what file reason; do
  rm -rf "$work/added" "$work/added.csv"
  "$capture" "${light[@]}" --add "$file" --out "$work/added" --csv "$work/added.csv" \
    >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ "$status" -eq 7 ] || fail "a $what --add file exited with $status, not 7"
  grep -q "^Cannot open $file: $reason" "$work/err.txt" || fail "$what --add file: no line in: $(cat "$work/err.txt")"
  [ -s "$work/added/frame_00002.png" ] || fail "$what --add file: the last frame was not written"
  [ "$(head -1 "$work/added.csv")" = "$header" ] || fail "$what --add file: no CSV"
  grep -q '^frame_ms_median: ' "$work/out.txt" || fail "$what --add file: no figures"
done <<EOF
missing|$work/missing.obj|no such file$
crashing|$crash|the importer stopped: Segmentation fault$
EOF

# Figures into what is not a regular file. A build that replaced them would, as root, replace
# the machine's /dev/null and /dev/stdout: twins under $work go first (a device node needs root,
# and without root /dev/null cannot be replaced either), the real names only once the twins
# came through.
null_twin="$work/null"
mknod "$null_twin" c 1 3 2>/dev/null || null_twin=/dev/null
ln -s /proc/self/fd/1 "$work/stdout"
"$capture" "${light[@]}" --csv "$null_twin" --json "$work/stdout" >"$work/out.txt" 2>"$work/err.txt"
status=$?
twins_kept=1
[ "$status" -eq 0 ] || fail "CSV into $null_twin, JSON into standard output: exited with $status: $(cat "$work/err.txt")"
[ -c "$null_twin" ] || { fail "the CSV replaced the device $null_twin"; twins_kept=0; }
[ -L "$work/stdout" ] || { fail "the JSON replaced the link to standard output"; twins_kept=0; }
# The JSON follows the lines on standard output, which was not written over.
awk '/^peak_rss_mb: / { line = NR } /^  "peak_rss_mb": / { json = NR } END { exit !(line && json > line) }' \
  "$work/out.txt" || fail "standard output does not hold the lines, then the JSON: $(cat "$work/out.txt")"
if [ "$twins_kept" -eq 1 ]; then
  stdout_was_link=0
  [ -L /dev/stdout ] && stdout_was_link=1
  "$capture" "${light[@]}" --csv /dev/null --json /dev/stdout >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ "$status" -eq 0 ] || fail "--csv /dev/null --json /dev/stdout exited with $status: $(cat "$work/err.txt")"
  [ -c /dev/null ] || fail "--csv /dev/null left /dev/null no character device"
  [ "$stdout_was_link" -eq 0 ] || [ -L /dev/stdout ] || fail "--json /dev/stdout replaced /dev/stdout"
  grep -q '^  "frame_ms_median": ' "$work/out.txt" || fail "--json /dev/stdout: no JSON on standard output"
fi

# A named pipe with a reader takes the JSON and stays a pipe; a link keeps pointing at the file
# that now holds the CSV, in the link target's folder.
mkfifo "$work/pipe"
timeout 60 cat "$work/pipe" >"$work/from_pipe.json" &
reader=$!
mkdir "$work/kept"
ln -s kept/frames.csv "$work/link.csv"
"$capture" "${light[@]}" --json "$work/pipe" --csv "$work/link.csv" >/dev/null 2>"$work/err.txt"
status=$?
wait "$reader"
[ "$status" -eq 0 ] || fail "JSON into a read pipe, CSV through a link: exited with $status: $(cat "$work/err.txt")"
[ -p "$work/pipe" ] || fail "the JSON replaced the named pipe"
grep -q '"frame_ms_median": ' "$work/from_pipe.json" || fail "the pipe's reader got no JSON: $(cat "$work/from_pipe.json")"
[ -L "$work/link.csv" ] && [ "$(readlink "$work/link.csv")" = kept/frames.csv ] || fail "the CSV replaced the link"
[ "$(head -1 "$work/kept/frames.csv" 2>/dev/null)" = "$header" ] || fail "the link's target holds no CSV"
[ -z "$(find "$work" -name '*.partial')" ] || fail "partial files left: $(find "$work" -name '*.partial')"
# Without a reader: refused at once with a line and status 6, the pipe left a pipe.
timeout 120 "$capture" "${light[@]}" --json "$work/pipe" >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 6 ] || fail "JSON into a pipe nobody reads: exited with $status, not 6"
grep -qx "cannot write $work/pipe: a named pipe with no reader" "$work/err.txt" \
  || fail "pipe without a reader: $(cat "$work/err.txt")"
[ -p "$work/pipe" ] || fail "the JSON replaced the named pipe without a reader"

if [ "$failures" -eq 0 ]; then echo "capture bench: all checks passed"; fi
exit "$failures"
