/*
 * Drives a folder watcher against a real temporary folder. For each table row the test creates two
 * files, starts the watcher, makes the row's change and compares the next answer from changes()
 * with the row's list of names. Further tests cover a folder that does not exist and polling when
 * nothing happens. changes() hands over what has gathered since the previous call, so the order of
 * calls matters: a second call straight after must come back empty.
 */
#include "gpu/FolderWatcher.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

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
