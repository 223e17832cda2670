/*
 * Pins the summary figures taken from a list of samples, above all that a percentile is one of the
 * samples, found by nearest rank, and not a value between two.
 */
#include "common/FrameStatistics.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStatistics, NearestRankPercentiles)
{
    // With 10 samples the median is rank 5, so 5.0 and not 5.5; 0.95 gives 9.5, rounded up to rank
    // 10.
    const std::vector<double> samples = {9, 1, 8, 2, 7, 3, 6, 4, 5, 10};
    EXPECT_EQ(median(samples), 5.0);
    EXPECT_EQ(percentile(samples, 0.95), 10.0);
    EXPECT_EQ(percentile(samples, 0.9), 9.0);
    EXPECT_EQ(percentile(samples, 0.0), 1.0);
    EXPECT_EQ(mean(samples), 5.5);
    EXPECT_EQ(minimum(samples), 1.0);
    EXPECT_EQ(maximum(samples), 10.0);
}

TEST(FrameStatistics, P99SeesTheSlowestFrameOnlyInSmallRuns)
{
    // 200 frames: rank 198 of 200, so the two slowest frames do not reach p99; 100 frames: the
    // 99th, the second slowest; 50 frames: rank 50, the slowest.
    std::vector<double> samples(200, 10.0);
    samples[17] = 500.0;
    samples[90] = 400.0;
    EXPECT_EQ(percentile(samples, 0.99), 10.0);
    EXPECT_EQ(maximum(samples), 500.0);
    // Shrinking keeps the front: both slow frames stay at 100 samples, and only index 17 at 50.
    samples.resize(100);
    EXPECT_EQ(percentile(samples, 0.99), 400.0);
    samples.resize(50);
    EXPECT_EQ(percentile(samples, 0.99), 500.0);
    EXPECT_EQ(minimum(samples), 10.0);
}

TEST(FrameStatistics, EmptyAndSingleSample)
{
    EXPECT_EQ(median({}), 0.0);
    EXPECT_EQ(mean({}), 0.0);
    EXPECT_EQ(percentile({42.0}, 0.95), 42.0);
    EXPECT_EQ(minimum({}), 0.0);
    EXPECT_EQ(maximum({}), 0.0);
    EXPECT_EQ(minimum({42.0}), 42.0);
    // All samples are negative, so a maximum that started from zero would fail.
    EXPECT_EQ(maximum({-3.0, -7.0}), -3.0);
}

} // namespace
