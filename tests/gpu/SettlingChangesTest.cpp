#include "gpu/SettlingChanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Event {
    // A change of the file at this time, or (name empty) a look at what has settled.
    const char* name;
    double time;
    std::vector<std::string> settled;
};

struct SettleCase {
    const char* name;
    std::vector<Event> events;
};

// Settle time 0.05 s throughout.
const SettleCase settleCases[] = {
    {"QuietFileSettlesAfterTheWait", {{"a", 0.0, {}}, {"", 0.04, {}}, {"", 0.05, {"a"}}, {"", 0.2, {}}}},
    // An editor moving the old file aside and writing the new one: one change, not two.
    {"BurstIsOneChange", {{"a", 0.0, {}}, {"a", 0.03, {}}, {"", 0.06, {}}, {"", 0.08, {"a"}}}},
    {"FirstChangedFirst", {{"b", 0.0, {}}, {"a", 0.01, {}}, {"", 0.1, {"b", "a"}}}},
    {"EachOnItsOwnClock", {{"a", 0.0, {}}, {"b", 0.04, {}}, {"", 0.06, {"a"}}, {"", 0.1, {"b"}}}},
    {"ChangesAgainAfterSettling", {{"a", 0.0, {}}, {"", 0.1, {"a"}}, {"a", 0.2, {}}, {"", 0.3, {"a"}}}},
    // A clock that goes back (or an event stamped late) never makes a file settle early.
    {"LaterStampWins", {{"a", 0.1, {}}, {"a", 0.0, {}}, {"", 0.12, {}}, {"", 0.16, {"a"}}}},
};

class Settling : public ::testing::TestWithParam<SettleCase> {};

TEST_P(Settling, HoldsChangesUntilQuiet)
{
    SettlingChanges changes(0.05);
    int step = 0;
    for (const Event& event : GetParam().events) {
        if (std::string(event.name).empty())
            EXPECT_EQ(changes.takeSettled(event.time), event.settled) << "step " << step;
        else
            changes.note(event.name, event.time);
        ++step;
    }
    EXPECT_TRUE(changes.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Settling, ::testing::ValuesIn(settleCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
