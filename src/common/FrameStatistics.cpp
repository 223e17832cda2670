/*
 * Summarises a list of timings; each function returns 0 for an empty list, so callers need no
 * check before asking.
 */
#include "common/FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// The samples are taken by value because sorting must not reorder the caller's list.
double percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const double clamped = std::min(std::max(fraction, 0.0), 1.0);
    // Ranks count from 1: for 4 samples and fraction 0.5 the rank is 2, so index 1, the lower
    // middle value.
    const size_t rank = static_cast<size_t>(std::ceil(clamped * static_cast<double>(samples.size())));
    return samples[rank == 0 ? 0 : rank - 1];
}

double median(const std::vector<double>& samples) { return percentile(samples, 0.5); }

double mean(const std::vector<double>& samples)
{
    if (samples.empty())
        return 0.0;
    return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

double minimum(const std::vector<double>& samples)
{
    return samples.empty() ? 0.0 : *std::min_element(samples.begin(), samples.end());
}

double maximum(const std::vector<double>& samples)
{
    return samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
}
