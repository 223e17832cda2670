#!/usr/bin/env bash
# Builds Eldvarra and runs every test; without a display the tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

run_tests=(ctest --test-dir build --output-on-failure -j"$(nproc)" "$@")
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  "${run_tests[@]}"
else
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${run_tests[@]}"
fi
