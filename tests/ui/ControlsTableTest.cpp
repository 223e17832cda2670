#include "ui/ControlsTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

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

// The panel's table and the README's must not drift apart: a key added to one is added to both.
TEST(ControlsTable, NamesTheSameKeysAsTheReadme)
{
    const std::set<std::string> documented = readmeKeys();
    ASSERT_FALSE(documented.empty()) << "README.md's controls table was not found";
    std::set<std::string> shown;
    for (const ControlRow& row : controlsTable()) {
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

} // namespace
