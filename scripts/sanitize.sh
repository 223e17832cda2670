#!/usr/bin/env bash
# Builds everything with AddressSanitizer (leak checking included) and UndefinedBehaviorSanitizer
# into build-asan/, runs the tests under the X server, then a 300-frame capture of the full
# scene flying through the town. Fails on any failing test and on any sanitizer report.
#
#   scripts/sanitize.sh [--frames N] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

frames=300
if [ "${1:-}" = "--frames" ]; then frames="$2"; shift 2; fi

scripts/setup.sh
build=build-asan
start_time=$SECONDS
# Leaks of Mesa and the X libraries are suppressed narrowly (see the file); UB stops the run.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Line tables are all a report's stack needs (file, line, function): a quarter less to compile
# than full debug information, and the same code. The benchmark programs are not run here.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DELDVARRA_SANITIZE=ON -DELDVARRA_BENCH=OFF >/dev/null
# The build also runs the test programs to list their tests, and the asset generator.
cmake --build "$build" -j"$(nproc)"
build_seconds=$((SECONDS - start_time))

# GLFW unloads libGL at termination; what Mesa keeps in its globals would then look leaked and
# be reported against an unmapped module. Keeping libraries mapped avoids both.
cc -shared -fPIC -O2 -o "$build/keep_loaded.so" tests/sanitizer/keep_loaded.c
export ASAN_OPTIONS="$ASAN_OPTIONS:verify_asan_link_order=0"
preload=(env LD_PRELOAD="$root/$build/keep_loaded.so")
# LeakSanitizer stops every thread to scan them at exit; on a 15-core machine its tracer crashed
# (signal 11) while stopping the many llvmpipe workers that a GL test program's contexts leave
# behind. Fewer workers draw the same pixels.
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"

with_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
  fi
}

reports() { grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer" "$1" || true; }

logs="$build/logs"
mkdir -p "$logs"
failed=0

test_start=$SECONDS
test_status=0
with_display "${preload[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 "$@" >"$logs/ctest.log" 2>&1 || test_status=$?
grep -E "tests passed" "$logs/ctest.log" || tail -n 3 "$logs/ctest.log"
test_reports="$(reports "$logs/ctest.log")"
if [ "$test_status" -ne 0 ] || [ -n "$test_reports" ]; then
  failed=1
  echo "FAIL: tests under the sanitizers (status $test_status); log: $logs/ctest.log"
  grep -E "^\s*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)\)" "$logs/ctest.log" || true
  printf '%s\n' "$test_reports" | head -n 20
fi
test_seconds=$((SECONDS - test_start))

capture_start=$SECONDS
capture_status=0
with_display "${preload[@]}" "$build/tools/capture/eldvarra-capture" --size 640x480 --frames "$frames" --step 0.0166667 \
  --path tests/sanitizer/town_path.txt --profile-frames 0 >"$logs/capture.log" 2>&1 || capture_status=$?
capture_reports="$(reports "$logs/capture.log")"
completed="$(sed -n 's/^frames: //p' "$logs/capture.log")"
if [ "$capture_status" -ne 0 ] || [ -n "$capture_reports" ] || [ -z "$completed" ]; then
  failed=1
  echo "FAIL: ${frames}-frame capture under the sanitizers (status $capture_status); log: $logs/capture.log"
  printf '%s\n' "$capture_reports" | head -n 20
  tail -n 30 "$logs/capture.log"
else
  echo "capture: ${completed%.*} frames, status 0, no sanitizer report"
fi
capture_seconds=$((SECONDS - capture_start))

echo "sanitizer build: ${build_seconds}s, tests: ${test_seconds}s, capture: ${capture_seconds}s, total: $((SECONDS - start_time))s"
exit "$failed"
