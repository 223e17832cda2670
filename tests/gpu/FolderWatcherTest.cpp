#include "gpu/FolderWatcher.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct WatchCase {
    const char* name;
    // Done to the watched folder, which holds "a.shader" and "b.shader" at the start.
    std::function<void(const TempDir&)> change;
    // Compared as a whole vector, so the order of the names counts as well as the names.
    std::vector<std::string> expected;
};

const WatchCase watchCases[] = {
    {"WrittenInPlace", [](const TempDir& dir) { dir.write("a.shader", "new"); }, {"a.shader"}},
    // How most editors save: a new file renamed over the old one.
    {"RenamedOver",
        [](const TempDir& dir) {
            // The temporary file lives in the watched folder too, so its own name is expected
            // beside the one it replaces.
            dir.write(".a.shader.swp", "new");
            std::filesystem::rename(dir.file(".a.shader.swp"), dir.file("a.shader"));
        },
        {".a.shader.swp", "a.shader"}},
    {"Deleted", [](const TempDir& dir) { std::filesystem::remove(dir.file("b.shader")); }, {"b.shader"}},
    {"MovedAway",
        [](const TempDir& dir) { std::filesystem::rename(dir.file("b.shader"), dir.path().string() + "-gone"); },
        {"b.shader"}},
    {"WrittenTwiceReportedOnce",
        [](const TempDir& dir) {
            dir.write("a.shader", "1");
            dir.write("a.shader", "2");
            dir.write("b.shader", "3");
        },
        {"a.shader", "b.shader"}},
    {"ReadingIsNoChange", [](const TempDir& dir) { readWholeFile(dir.file("a.shader")); }, {}},
    {"SubfolderIsNotAFile", [](const TempDir& dir) { std::filesystem::create_directory(dir.path() / "sub"); }, {}},
};

class FolderWatching : public ::testing::TestWithParam<WatchCase> {};

TEST_P(FolderWatching, ReportsTheFilesThatChanged)
{
    TempDir dir;
    dir.write("a.shader", "a");
    dir.write("b.shader", "b");
    FolderWatcher watcher(dir.path().string());
    ASSERT_TRUE(watcher.watching()) << watcher.error();
    // Both files were written before the watcher existed, so they must not show up as changes.
    EXPECT_TRUE(watcher.changes().empty());

    GetParam().change(dir);
    EXPECT_EQ(watcher.changes(), GetParam().expected);
    EXPECT_TRUE(watcher.changes().empty()) << "each change is reported once";
    EXPECT_FALSE(watcher.takeOverflow());
    std::error_code ignored;
    // Cleans up after the MovedAway row, whose file ends up beside the temporary folder, not in
    // it. The error code overload keeps a failed removal from throwing.
    std::filesystem::remove(dir.path().string() + "-gone", ignored);
}

INSTANTIATE_TEST_SUITE_P(Table, FolderWatching, ::testing::ValuesIn(watchCases),
    [](const auto& info) { return std::string(info.param.name); });

struct FolderCase {
    const char* name;
    bool startsMissing;
    // Done to the folder "Shader" (holding "a.shader" and "b.shader" unless it starts missing)
    // and the temporary folder around it.
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& around)> change;
    // Watching stopped (false) or resumed (true), in order.
    std::vector<bool> turns;
    // The files reported then, in any order.
    std::vector<std::string> expected;
};

const FolderCase folderCases[] = {
    // A checkout that removes the folder and writes it again.
    {"RemovedAndWrittenAgain", false,
        [](const std::filesystem::path& folder, const std::filesystem::path&) {
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            writeFile((folder / "a.shader").string(), "again");
        },
        {false, true}, {"a.shader", "b.shader"}},
    {"MovedAwayAndBack", false,
        [](const std::filesystem::path& folder, const std::filesystem::path& around) {
            std::filesystem::rename(folder, around / "away");
            std::filesystem::rename(around / "away", folder);
        },
        {false, true}, {"a.shader", "b.shader"}},
    // What a move to another file system and back does: the folder that comes back is a copy.
    {"MovedAwayAndCopiedBack", false,
        [](const std::filesystem::path& folder, const std::filesystem::path& around) {
            std::filesystem::rename(folder, around / "away");
            std::filesystem::copy(around / "away", folder, std::filesystem::copy_options::recursive);
            std::filesystem::remove_all(around / "away");
        },
        {false, true}, {"a.shader", "b.shader"}},
    {"MissingAtFirst", true,
        [](const std::filesystem::path& folder, const std::filesystem::path&) {
            std::filesystem::create_directory(folder);
            writeFile((folder / "b.shader").string(), "new");
        },
        {true}, {"b.shader"}},
    {"RemovedForGood", false,
        [](const std::filesystem::path& folder, const std::filesystem::path&) { std::filesystem::remove_all(folder); },
        {false}, {"a.shader", "b.shader"}},
    // The watch must not follow the folder to where it went.
    {"MovedAwayForGood", false,
        [](const std::filesystem::path& folder, const std::filesystem::path& around) {
            std::filesystem::rename(folder, around / "away");
            writeFile((around / "away" / "a.shader").string(), "elsewhere");
        },
        {false}, {}},
};

class FolderComingAndGoing : public ::testing::TestWithParam<FolderCase> {};

// Every stop and resume is told once; a folder back in place is watched again, and a save in it
// is seen; a folder that is gone is not watched, wherever it went.
TEST_P(FolderComingAndGoing, TellsTheTurnsAndWatchesWhatIsThere)
{
    const FolderCase& c = GetParam();
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "Shader";
    if (!c.startsMissing) {
        dir.write("Shader/a.shader", "a");
        dir.write("Shader/b.shader", "b");
    }
    FolderWatcher watcher(folder.string());
    EXPECT_EQ(watcher.watching(), !c.startsMissing) << watcher.error();

    c.change(folder, dir.path());
    std::vector<std::string> reported = watcher.changes();
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, c.expected);
    std::vector<bool> turns;
    for (const FolderWatcher::Turn& turn : watcher.takeTurns()) {
        turns.push_back(turn.resumed);
        if (!turn.resumed) {
            EXPECT_NE(turn.why.find(folder.string()), std::string::npos) << turn.why;
        }
    }
    EXPECT_EQ(turns, c.turns);
    EXPECT_TRUE(watcher.takeTurns().empty()) << "each turn is told once";

    const bool back = c.turns.back();
    EXPECT_EQ(watcher.watching(), back) << watcher.error();
    if (back) {
        writeFile((folder / "a.shader").string(), "saved");
        EXPECT_EQ(watcher.changes(), std::vector<std::string> {"a.shader"});
    } else {
        EXPECT_NE(watcher.error().find("Shader"), std::string::npos);
        EXPECT_TRUE(watcher.changes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FolderComingAndGoing, ::testing::ValuesIn(folderCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderWatcher, AMissingFolderSaysWhyAndReportsNothing)
{
    TempDir dir;
    FolderWatcher watcher((dir.path() / "no_such_folder").string());
    EXPECT_FALSE(watcher.watching());
    EXPECT_NE(watcher.error().find("no_such_folder"), std::string::npos) << watcher.error();
    EXPECT_TRUE(watcher.changes().empty());
}

// Asked once a frame: with nothing gathered it must return, not wait for the next change.
TEST(FolderWatcher, NothingChangedReturnsAtOnce)
{
    TempDir dir;
    FolderWatcher watcher(dir.path().string());
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(watcher.changes().empty());
}

} // namespace
