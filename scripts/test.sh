#!/usr/bin/env bash
# Builds Eldvarra and runs every test; without a display the tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

# A test without a limit of its own (each CPU test case) fails after five minutes, not CTest's 25.
run_tests=(ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300 "$@")
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  "${run_tests[@]}"
else
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${run_tests[@]}"
fi
