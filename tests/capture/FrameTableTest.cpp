/*
 * Pins the CSV text of a frame table, where the pass names set the extra columns and each row
 * supplies its own times.
 */
#include "FrameTable.h"

#include "common/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTable, TimedFramesOnlyHaveNoPassColumns)
{
    FrameTable table;
    // 101.2345 is stored as a double just below that value, so it prints as 101.234.
    table.rows = {{2, 101.2345, {}}, {3, 99.0, {}}};
    EXPECT_EQ(table.csv(), "frame,ms\n2,101.234\n3,99.000\n");
}

TEST(FrameTable, ProfiledFramesFillThePassColumnsAndReadBackFromTheirFile)
{
    FrameTable table;
    table.passNames = {"dir_shadow", "lit"};
    // Frame 2 has no pass times; its two empty fields keep the column count equal to the header's.
    table.rows = {{2, 100.0, {}}, {3, 140.5, {4.25, 60.0}}, {4, 141.0, {4.5, 61.125}}};
    const TempDir dir;
    const std::string path = dir.file("frames.csv");
    std::string error;
    ASSERT_TRUE(replaceFileContents(path, table.csv(), error)) << error;
    EXPECT_EQ(readWholeFile(path),
        "frame,ms,ms_dir_shadow,ms_lit\n"
        "2,100.000,,\n"
        "3,140.500,4.250,60.000\n"
        "4,141.000,4.500,61.125\n");
}

TEST(FrameTable, NoFramesIsTheHeaderAlone)
{
    FrameTable table;
    table.passNames = {"sky"};
    EXPECT_EQ(table.csv(), "frame,ms,ms_sky\n");
}

} // namespace
