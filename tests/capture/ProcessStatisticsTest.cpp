/*
 * Checks the parsing of load average text on fixed strings, then asks the running machine for its
 * cores and load.
 */
#include "ProcessStatistics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LoadCase {
    const char* name;
    std::string text;
    bool known;
    double one, five, fifteen;
};

class LoadAverageTable : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadAverageTable, ReadsTheFirstThreeFields)
{
    const LoadAverages load = parseLoadAverages(GetParam().text);
    EXPECT_EQ(load.known, GetParam().known);
    EXPECT_DOUBLE_EQ(load.oneMinute, GetParam().one);
    EXPECT_DOUBLE_EQ(load.fiveMinutes, GetParam().five);
    EXPECT_DOUBLE_EQ(load.fifteenMinutes, GetParam().fifteen);
}

// Idle shows that a zero load is still a known one. TwoFields shows that a failed parse gives back
// zeros, not the 1.0 and 2.0 it could have read.
INSTANTIATE_TEST_SUITE_P(Table, LoadAverageTable,
    ::testing::Values(LoadCase {"ProcLine", "5.01 3.53 3.15 4/613 12345\n", true, 5.01, 3.53, 3.15},
        LoadCase {"Idle", "0.00 0.01 0.05 1/100 7", true, 0.0, 0.01, 0.05},
        LoadCase {"TwoFields", "1.0 2.0", false, 0, 0, 0}, LoadCase {"Empty", "", false, 0, 0, 0},
        LoadCase {"Words", "high medium low", false, 0, 0, 0},
        LoadCase {"Negative", "-1 2 3", false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessStatistics, TheMachineHasCoresAndALoad)
{
    EXPECT_GE(availableCores(), 1);
    // This depends on the machine: it passes only where the system's load averages can be read.
    EXPECT_TRUE(readLoadAverages().known);
}

} // namespace
