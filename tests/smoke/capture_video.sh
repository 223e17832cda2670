#!/usr/bin/env bash
# A recorded flight rendered to MP4 by the capture tool: the file ordinary players open (H.264,
# yuv420p) with one frame per step from the first time stamp to the last; and the failures (no
# encoder, unwritable output, unreadable flight) each give a line and a non-zero status and
# leave no file under the video's name; a flight that is a pipe or a device is refused at once,
# and a size too small for the encoder is refused with the usage. A missing file to add gives
# status 7 after the video is written; a device or a link takes the video without being replaced.
set -uo pipefail
capture="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf '0 15 -70 -2 -90 -10 45\n0.5 12 -70 4 -80 -10 45\n1 8 -71 10 -70 -12 45\n' >"$work/flight.txt"

"$capture" --path "$work/flight.txt" --video "$work/flight.mp4" --fps 10 --size 96x64 >"$work/out.txt" 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "render exited with $status: $(cat "$work/err.txt")"
probe="$(ffprobe -v error -select_streams v:0 -count_frames \
  -show_entries stream=codec_name,width,height,pix_fmt,nb_read_frames -show_entries format=duration \
  -of default=noprint_wrappers=1 "$work/flight.mp4" 2>&1)"
for expected in codec_name=h264 width=96 height=64 pix_fmt=yuv420p nb_read_frames=11 duration=1.1; do
  grep -q "^${expected}" <<<"$probe" || fail "ffprobe: expected $expected in: $probe"
done
grep -q '^video_frames: 11$' "$work/out.txt" || fail "no video_frames line: $(cat "$work/out.txt")"
[ ! -e "$work/flight.mp4.partial" ] || fail "the temporary file was left behind"

# Each failure: a status, its line, and nothing under the video's name (an older file survives).
check_failure() {
  local name="$1" line="$2" output="$3"
  shift 3
  "$@" >/dev/null 2>"$work/err.txt"
  local status=$?
  [ "$status" -ne 0 ] || fail "$name: exited 0"
  grep -q "$line" "$work/err.txt" || fail "$name: no line '$line' in: $(cat "$work/err.txt")"
  [ ! -e "$output.partial" ] || fail "$name: the temporary file was left behind"
}
check_failure "unwritable output" "cannot write $work/missing/dir/out.mp4" "$work/missing/dir/out.mp4" \
  "$capture" --path "$work/flight.txt" --video "$work/missing/dir/out.mp4" --size 96x64
[ ! -e "$work/missing" ] || fail "unwritable output: a folder was created"
check_failure "missing flight" "cannot read the flight $work/none.txt" "$work/none.mp4" \
  "$capture" --path "$work/none.txt" --video "$work/none.mp4" --size 96x64
[ ! -e "$work/none.mp4" ] || fail "missing flight: a video was written"
echo "an older video" >"$work/kept.mp4"
check_failure "missing encoder" "ffmpeg is not installed" "$work/kept.mp4" \
  env PATH=/nonexistent "$capture" --path "$work/flight.txt" --video "$work/kept.mp4" --size 96x64
[ "$(cat "$work/kept.mp4")" = "an older video" ] || fail "missing encoder: the older video was replaced"
# A flight that never opens or never ends is refused at once (timeout: a hang fails the check).
mkfifo "$work/pipe.txt"
check_failure "flight is a named pipe" "cannot read the flight $work/pipe.txt: a named pipe, not a regular file" \
  "$work/pipe.mp4" timeout 60 "$capture" --path "$work/pipe.txt" --video "$work/pipe.mp4" --size 96x64
ln -s /dev/zero "$work/zero.txt"
check_failure "flight links to /dev/zero" "cannot read the flight $work/zero.txt: a character device" \
  "$work/zero.mp4" timeout 60 "$capture" --path "$work/zero.txt" --video "$work/zero.mp4" --size 96x64
# A file to add that is missing: the whole video is written, then status 7.
"$capture" --path "$work/flight.txt" --video "$work/added.mp4" --fps 10 --size 96x64 --add "$work/missing.obj" \
  >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 7 ] || fail "a missing --add file exited with $status, not 7"
grep -q "^Cannot open $work/missing.obj: " "$work/err.txt" || fail "missing --add file: no line in: $(cat "$work/err.txt")"
ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/added.mp4" 2>/dev/null | grep -q h264 \
  || fail "missing --add file: no video"

# Into what is not a regular file. A device takes the video in place (a twin of /dev/null first:
# a build that replaced it would, as root, replace the machine's own); a link keeps pointing at
# the file that now holds it; a named pipe, which an MP4 cannot be written into, is refused.
null_twin="$work/null"
mknod "$null_twin" c 1 3 2>/dev/null || null_twin=/dev/null
"$capture" --path "$work/flight.txt" --video "$null_twin" --size 96x64 >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "video into $null_twin exited with $status: $(cat "$work/err.txt")"
[ -c "$null_twin" ] || fail "the video replaced the device $null_twin"
if [ -c "$null_twin" ] && [ "$null_twin" != /dev/null ]; then
  "$capture" --path "$work/flight.txt" --video /dev/null --size 96x64 >/dev/null 2>"$work/err.txt"
  status=$?
  [ "$status" -eq 0 ] || fail "video into /dev/null exited with $status: $(cat "$work/err.txt")"
  [ -c /dev/null ] || fail "the video replaced /dev/null"
fi
mkdir "$work/kept"
ln -s kept/linked.mp4 "$work/link.mp4"
"$capture" --path "$work/flight.txt" --video "$work/link.mp4" --size 96x64 >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 0 ] || fail "video through a link exited with $status: $(cat "$work/err.txt")"
[ -L "$work/link.mp4" ] || fail "the video replaced the link"
ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/kept/linked.mp4" 2>/dev/null | grep -q h264 \
  || fail "the link's target holds no video"
[ -z "$(find "$work" -name '*.partial')" ] || fail "partial files left: $(find "$work" -name '*.partial')"
mkfifo "$work/pipe.mp4"
timeout 120 "$capture" --path "$work/flight.txt" --video "$work/pipe.mp4" --size 96x64 >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "video into a named pipe exited with $status, not 1"
grep -q "^cannot write $work/pipe.mp4: " "$work/err.txt" || fail "video into a named pipe: $(cat "$work/err.txt")"
[ -p "$work/pipe.mp4" ] || fail "the video replaced the named pipe"

# Too small for 4:2:0: the usage, before any encoder starts.
"$capture" --path "$work/flight.txt" --video "$work/tiny.mp4" --size 1x1 >/dev/null 2>"$work/err.txt"
status=$?
[ "$status" -eq 2 ] || fail "1x1 video: exited with $status"
grep -q '^usage: ' "$work/err.txt" || fail "1x1 video: no usage in: $(cat "$work/err.txt")"
[ ! -e "$work/tiny.mp4.partial" ] && [ ! -e "$work/tiny.mp4" ] || fail "1x1 video: a file was written"

if [ "$failures" -eq 0 ]; then echo "capture video: all checks passed"; fi
exit "$failures"
