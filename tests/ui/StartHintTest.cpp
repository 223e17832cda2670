/*
 * Checks the opacity of a start hint over time: full while it is held, then fading to zero, and
 * zero at once after it is dismissed.
 */
#include "ui/StartHint.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct HintCase {
    const char* name;
    float seconds;
    float opacity;
};

// Half the fade leaves 1 - 0.5 = 0.5. LongAfter shows that the value stops at 0 and does not go
// negative.
const HintCase hintCases[] = {
    {"FirstFrame", 0.0f, 1.0f},
    {"WhileHeld", StartHint::holdSeconds, 1.0f},
    {"HalfFaded", StartHint::holdSeconds + StartHint::fadeSeconds / 2.0f, 0.5f},
    {"Gone", StartHint::holdSeconds + StartHint::fadeSeconds, 0.0f},
    {"LongAfter", 3600.0f, 0.0f},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0.0f},
};

class StartHintFade : public ::testing::TestWithParam<HintCase> {};

TEST_P(StartHintFade, HoldsThenFadesOut)
{
    const StartHint hint;
    EXPECT_NEAR(hint.opacity(GetParam().seconds), GetParam().opacity, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Times, StartHintFade, ::testing::ValuesIn(hintCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartHint, OnceThePanelWasOpenedItIsGone)
{
    StartHint hint;
    hint.dismiss();
    // Both times lie within the hold, where an undismissed hint would be fully opaque.
    EXPECT_EQ(hint.opacity(0.0f), 0.0f);
    EXPECT_EQ(hint.opacity(StartHint::holdSeconds / 2.0f), 0.0f);
}

} // namespace
