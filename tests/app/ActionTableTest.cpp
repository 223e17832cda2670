#include "app/ActionTable.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The keys column of the README's controls table (tests run from the repository root).
std::set<std::string> readmeKeys()
{
    std::ifstream in("README.md");
    std::set<std::string> keys;
    std::string line;
    bool inControls = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0)
            inControls = line == "## Controls";
        if (!inControls || line.rfind("| ", 0) != 0)
            continue;
        const size_t end = line.find(" |", 2);
        if (end != std::string::npos)
            keys.insert(line.substr(2, end - 2));
    }
    return keys;
}

// The panel's controls come from the action table, and the README's must not drift from it: a
// binding added to the table is added to both.
TEST(ActionTable, NamesTheSameKeysAsTheReadme)
{
    const std::set<std::string> documented = readmeKeys();
    ASSERT_FALSE(documented.empty()) << "README.md's controls table was not found";
    std::set<std::string> shown;
    for (const ControlRow& row : controlRows()) {
        EXPECT_TRUE(shown.insert(row.keys).second) << row.keys << " twice";
        EXPECT_TRUE(documented.count(row.keys)) << row.keys << " is not in the README's controls table";
        EXPECT_STRNE(row.action, "");
    }
    for (const std::string& keys : documented) {
        if (keys != "Key or input") {
            EXPECT_TRUE(shown.count(keys)) << keys << " is in the README but not in the panel";
        }
    }
    EXPECT_TRUE(shown.count("F2"));
    EXPECT_TRUE(shown.count("O"));
}

TEST(ActionTable, EachActionAndEachKeyIsBoundOnce)
{
    std::set<Action> actions;
    std::set<int> keys;
    for (const ActionBinding& binding : actionBindings()) {
        EXPECT_TRUE(actions.insert(binding.action).second) << binding.row << " binds an action twice";
        EXPECT_EQ(&bindingOf(binding.action), &binding);
        if (binding.trigger == Trigger::Pointer) {
            EXPECT_EQ(binding.key, noKey);
            continue;
        }
        EXPECT_TRUE(keys.insert(binding.key).second) << binding.row << " binds a key twice";
    }
    EXPECT_EQ(actions.size(), actionCount);
}

// The order a frame reads its keys in is part of what they do: edits before flying, the light
// before recording, the recording's samples before F1, playback's step before N and F11.
TEST(ActionTable, AFrameReadsTheKeysInTheControllersOrder)
{
    std::vector<int> order;
    for (const ActionBinding& binding : bindingsInReadingOrder())
        order.push_back(binding.key);
    const std::vector<int> expected = {GLFW_KEY_ESCAPE, GLFW_KEY_TAB, GLFW_KEY_RIGHT, GLFW_KEY_LEFT, GLFW_KEY_UP,
        GLFW_KEY_DOWN, GLFW_KEY_K, GLFW_KEY_M, GLFW_KEY_P, GLFW_KEY_DELETE, GLFW_KEY_F, GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D,
        GLFW_KEY_SPACE, GLFW_KEY_L, GLFW_KEY_R, GLFW_KEY_F1, GLFW_KEY_N, GLFW_KEY_F11, GLFW_KEY_F12, GLFW_KEY_F5,
        GLFW_KEY_F3, GLFW_KEY_F9, GLFW_KEY_F2, GLFW_KEY_O};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(waitsForFlight(bindingOf(Action::ToggleNormalMapping)));
    EXPECT_TRUE(waitsForFlight(bindingOf(Action::ToggleFullScreen)));
    EXPECT_FALSE(waitsForFlight(bindingOf(Action::TogglePointLight)));
    EXPECT_TRUE(needsScene(bindingOf(Action::PrintSelection)));
    EXPECT_TRUE(needsScene(bindingOf(Action::DeleteObject)));
    EXPECT_TRUE(needsScene(bindingOf(Action::FrameObject)));
}

} // namespace
