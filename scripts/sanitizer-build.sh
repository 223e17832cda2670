# Sourced by scripts/sanitize.sh and scripts/fuzz.sh from the repository root with $root set:
# configures build-asan/, one clang build with AddressSanitizer, UndefinedBehaviorSanitizer and
# the fuzzer's coverage instrumentation, so the tests under the sanitizers and the libFuzzer
# targets come from the same objects and the code is compiled once for both. The coverage hooks
# cost the test programs little (the sanitizer runtime answers them when no fuzzer is linked).
sanitizer_build=build-asan

configure_sanitizer_build() {
  # A build-asan/ configured with another compiler (an older checkout's gcc build) cannot be
  # switched in place.
  if [ -f "$sanitizer_build/CMakeCache.txt" ] \
      && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$sanitizer_build/CMakeCache.txt"; then
    rm -rf "$sanitizer_build"
  fi
  # Source paths in the fuzzers' strings (__FILE__) would move their code with the checkout's
  # folder, and with it the addresses that steer mutation: the fuzzing gate's inputs would depend
  # on where the clone lies. The debug information keeps the real paths, for the reports.
  # Line tables are all a report's stack needs (file, line, function): a quarter less to compile
  # than full debug information, and the same code.
  cmake -S . -B "$sanitizer_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_FLAGS="-fmacro-prefix-map=$root/=" -DCMAKE_CXX_FLAGS="-fmacro-prefix-map=$root/=" \
    -DELDVARRA_SANITIZE=ON -DELDVARRA_FUZZ=ON -DELDVARRA_BENCH=OFF "$@" >/dev/null
}
