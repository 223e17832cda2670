#include "common/FrameStatistics.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStatistics, NearestRankPercentiles)
{
    const std::vector<double> samples = {9, 1, 8, 2, 7, 3, 6, 4, 5, 10};
    EXPECT_EQ(median(samples), 5.0);
    EXPECT_EQ(percentile(samples, 0.95), 10.0);
    EXPECT_EQ(percentile(samples, 0.9), 9.0);
    EXPECT_EQ(percentile(samples, 0.0), 1.0);
    EXPECT_EQ(mean(samples), 5.5);
}

TEST(FrameStatistics, EmptyAndSingleSample)
{
    EXPECT_EQ(median({}), 0.0);
    EXPECT_EQ(mean({}), 0.0);
    EXPECT_EQ(percentile({42.0}, 0.95), 42.0);
}

} // namespace
