#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test is a finding: report it and stop, so libFuzzer
// keeps the input as a crash.
#define FUZZ_REQUIRE(condition)                                                                     \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition);   \
            std::abort();                                                                           \
        }                                                                                           \
    } while (false)
