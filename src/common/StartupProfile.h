#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

// Seconds spent in each named stage of start-up, for the capture tool's figures. A stage's
// time is what passed since the previous mark; marking a name again adds to it.
class StartupProfile {
public:
    StartupProfile()
        : last(Clock::now())
    {
    }

    void restart() { last = Clock::now(); }

    void mark(const std::string& stage)
    {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        add(stage, seconds);
    }

    // A figure measured elsewhere (it may overlap the stages).
    void add(const std::string& stage, double seconds)
    {
        for (auto& entry : stages) {
            if (entry.first == stage) {
                entry.second += seconds;
                return;
            }
        }
        stages.emplace_back(stage, seconds);
    }

    // In the order first marked.
    const std::vector<std::pair<std::string, double>>& figures() const { return stages; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
    std::vector<std::pair<std::string, double>> stages;
};
