# Sourced by the smoke scripts that drive the real viewer on the X display, from the repository
# root with $viewer set: a scratch folder ($out_dir, removed on exit) whose run/ folder links to
# the repository's assets and shaders, so the viewer's screenshots, recordings and layouts stay
# out of the repository; and a start that waits for the viewer's window.
root="$(pwd)"
out_dir="$(mktemp -d)"
trap 'rm -rf "$out_dir"' EXIT
mkdir -p "$out_dir/run/src"
ln -s "$root/assets" "$out_dir/run/assets"
ln -s "$root/src/Shader" "$out_dir/run/src/Shader"

# start_viewer LOG [ARGUMENT...]: starts the viewer in the current folder with the arguments, its
# output in LOG, and sets pid and window (empty when no window titled Eldvarra appeared within a
# minute, or the viewer ended).
start_viewer() {
  local attempt
  for attempt in 1 2; do
    "$viewer" "${@:2}" >"$1" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 600); do
      window="$(xdotool search --name '^Eldvarra$' 2>/dev/null | head -n 1)"
      [ -n "$window" ] && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    # Under heavy load the X server has now and then refused a new client while the previous
    # viewer was going away; that is the test machine, not the viewer, so try once more.
    if [ "$attempt" = 1 ] && ! kill -0 "$pid" 2>/dev/null && grep -q '^ERROR: Failed to init GLFW$' "$1"; then
      wait "$pid"
      echo "the window system refused the viewer once; starting it again"
      sleep 2
      continue
    fi
    return 1
  done
}

# wait_for PATTERN: waits up to two minutes until $log has a line matching the extended regular
# expression; false when none came or the viewer ($pid) ended first.
wait_for() {
  for _ in $(seq 1200); do
    grep -qE "$1" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# For scripts that run the viewer several times and count their failures in $failures: one
# failure's line; a key held for a second (or $2: frames can take a few hundred milliseconds on a
# software rasterizer, so keys are held long enough to be seen); a named run (its log is $out_dir/NAME.log)
# started with the viewer's arguments; and that run ended by Escape, which must give status 0.
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
press() { xdotool windowfocus "$window" keydown "$1"; sleep "${2:-1}"; xdotool keyup "$1"; sleep 0.5; }
start() {
  log="$out_dir/$1.log"
  start_viewer "$log" "${@:2}"
  [ -n "$window" ] || { fail "$1: no window: $(cat "$log")"; return 1; }
}
stop() {
  press Escape
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}
