#!/usr/bin/env bash
# Runs a command on an X server of its own (a fresh Xvfb), so that the smoke tests, which find
# the viewer's window by its title and send it keys and clicks, can run beside each other and
# beside the GL tests without seeing one another's windows. The server picks a free display
# itself (-displayfd), so parallel runs never race for a number.
#
#   own_display.sh COMMAND [ARGUMENT...]
set -uo pipefail
number_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number_file"' EXIT
# The number is written once the server accepts clients.
for _ in $(seq 600); do
  [ -s "$number_file" ] && break
  kill -0 "$server" 2>/dev/null || { echo "FAIL: Xvfb did not start"; exit 1; }
  sleep 0.05
done
[ -s "$number_file" ] || { echo "FAIL: Xvfb gave no display within 30 s"; exit 1; }
export DISPLAY=":$(head -n 1 "$number_file")"
"$@"
