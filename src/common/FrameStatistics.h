#pragma once

#include <vector>

// Order statistics of timings (milliseconds): nearest-rank percentiles, 0 for no samples.
double percentile(std::vector<double> samples, double fraction);
double median(const std::vector<double>& samples);
double mean(const std::vector<double>& samples);
double minimum(const std::vector<double>& samples);
double maximum(const std::vector<double>& samples);
