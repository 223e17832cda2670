#!/usr/bin/env bash
# The capture tool's technique settings: --list-settings names every setting of the table, one
# line each, without opening a window; --settings and --set reach the run and its JSON report; a
# refused value in the file is a line on standard error while the run goes on; a bad --set or
# --compare is its line, the usage and status 2 before anything is drawn.
set -uo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The table's names, from its source (run from the repository's root).
table=src/render/TechniqueSettingTable.cpp
names="$(grep -oE '(number|choice|colour)\("[A-Za-z.]+"|\{"[A-Za-z.]+", SettingKind' "$table" | grep -oE '"[A-Za-z.]+"' | tr -d '"')"
count="$(echo "$names" | wc -l)"
[ "$count" -ge 20 ] || fail "only $count names found in $table: $names"

# No display: a window the listing tried to open would fail the run.
env -u DISPLAY -u WAYLAND_DISPLAY "$capture" --list-settings >"$work/list.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "--list-settings exited with $status: $(cat "$work/err.txt")"
[ ! -s "$work/err.txt" ] || fail "--list-settings wrote to standard error: $(cat "$work/err.txt")"
for name in $names; do
  grep -Eq "^$name +[^ ]" "$work/list.txt" || fail "--list-settings does not list $name: $(cat "$work/list.txt")"
done
[ "$(wc -l <"$work/list.txt")" -eq "$count" ] || fail "--list-settings printed $(wc -l <"$work/list.txt") lines for $count settings"
grep -Eq '^sunShadow\.filter +9 +1, 4, 9, 16 +depth comparisons' "$work/list.txt" \
  || fail "no default, range and meaning for sunShadow.filter: $(grep sunShadow.filter "$work/list.txt")"

# A bad --set or --compare: its line first, then the usage, status 2, nothing on standard output.
for bad in "--set sun.azimuth=400|Technique setting sun.azimuth must be a number between 0 and 360: 400" \
  "--set nope=1|Unknown technique setting: nope" \
  "--compare shadow.redraw=all|Technique setting shadow.redraw must be incremental or whole: all"; do
  words="${bad%%|*}"
  line="${bad#*|}"
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY "$capture" $words >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  [ "$status" -eq 2 ] || fail "$words exited with $status"
  [ "$(head -1 "$work/err.txt")" = "$line" ] || fail "$words: first line $(head -1 "$work/err.txt")"
  grep -q '^usage: eldvarra-capture ' "$work/err.txt" || fail "$words: no usage"
  [ ! -s "$work/out.txt" ] || fail "$words wrote to standard output"
done

# A run with a file (one unknown name) and assignments over it: the report lists what differs.
printf '{"light.ambient": 0.3, "sun.azimuth": 10, "bogus": 1}\n' >"$work/look.json"
"$capture" --size 64x48 --frames 1 --warmup 0 --profile-frames 0 --settings "$work/look.json" \
  --set sun.azimuth=90 --set shadow.redraw=whole --json "$work/summary.json" >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "the run with settings exited with $status: $(cat "$work/err.txt")"
grep -qxF "$work/look.json: Unknown technique setting: bogus = 1" "$work/err.txt" \
  || fail "no line for the unknown name: $(cat "$work/err.txt")"
grep -qF '"settings": {"sun.azimuth": "90", "light.ambient": "0.3", "shadow.redraw": "whole"},' "$work/summary.json" \
  || fail "report settings: $(grep '"settings"' "$work/summary.json")"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "capture settings: all checks passed"
