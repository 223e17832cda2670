/*
 * Reads files through two interfaces and checks what is accepted, refused and kept: readInputFile
 * returns the whole text, while openInputFile holds the file open for reads at an offset. Both get
 * the same table of unsuitable files, made by makeInputFileOfKind, which also returns the reason
 * to expect. They differ on a leading byte order mark, which the text reader drops and the
 * in-place reader keeps. The last tests cover sizeText, whose wording appears in the refusals, and
 * LineReports, which caps the number of lines it prints.
 */
#include "common/InputFile.h"
#include "common/LineReports.h"

#include "InputFileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr std::size_t limit = 4096;

class InputFileKinds : public ::testing::TestWithParam<InputFileKindCase> {};

TEST_P(InputFileKinds, AreRefusedWithTheirReason)
{
    TempDir dir;
    const std::string path = dir.file("input.txt");
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, limit);
    const InputFile file = readInputFile(path, limit);
    EXPECT_EQ(file.status, InputFile::Status::Refused);
    EXPECT_EQ(file.reason, reason);
    EXPECT_EQ(file.text, "") << "nothing of a refused file is kept";
}

// Also runs the second TEST_P of this fixture, though that one is defined further down: GoogleTest
// combines tests and tables when the program starts.
INSTANTIATE_TEST_SUITE_P(Kinds, InputFileKinds, ::testing::ValuesIn(inputFileKindCases), inputFileKindName);

// Held open for reads in place, the same kinds are refused with the same reasons, but for the
// kernel file that claims to be empty: only the size seen at the open is read, so it is empty.
TEST_P(InputFileKinds, AreRefusedWhenOpenedForReadsInPlace)
{
    TempDir dir;
    const std::string path = dir.file("input.bin");
    const std::string reason = makeInputFileOfKind(GetParam().kind, path, limit);
    const OpenedInputFile file = openInputFile(path, limit);
    if (GetParam().kind == InputFileKind::GrowsWhileRead) {
        ASSERT_TRUE(file.open()) << file.reason;
        EXPECT_EQ(file.size, 0u);
        char byte = 0;
        // The size was fixed at 0 on opening, so offset 0 is already the end, even though the
        // kernel would supply bytes.
        EXPECT_EQ(file.readAt(0, &byte, 1), 0u);
        return;
    }
    EXPECT_EQ(file.status, InputFile::Status::Refused);
    EXPECT_EQ(file.reason, reason);
    EXPECT_FALSE(file.open());
}

TEST(InputFile, ARegularFileUpToTheLimitIsReadWhole)
{
    TempDir dir;
    // Exactly the limit is still accepted; the OverTheLimit kind, at 4097 bytes, is the first size
    // refused.
    const std::string full(limit, 'x');
    InputFile file = readInputFile(dir.write("full.txt", full), limit);
    ASSERT_TRUE(file.read()) << file.reason;
    EXPECT_EQ(file.text, full);

    // Larger than one read block, to see the pieces joined in order.
    std::string large;
    // Counting lines differ all along the file, so a block lost, repeated or out of order changes
    // the text; a run of one letter would hide a swap.
    for (int i = 0; large.size() < 300000; ++i)
        large += std::to_string(i) + '\n';
    file = readInputFile(dir.write("large.txt", large), 1 << 20);
    ASSERT_TRUE(file.read()) << file.reason;
    EXPECT_EQ(file.text, large);

    file = readInputFile(dir.write("empty.txt", ""), limit);
    EXPECT_TRUE(file.read());
    EXPECT_EQ(file.text, "");
}

TEST(InputFile, AMissingFileCannotBeOpened)
{
    TempDir dir;
    const InputFile file = readInputFile(dir.file("absent.txt"), limit);
    EXPECT_EQ(file.status, InputFile::Status::CannotOpen);
    EXPECT_TRUE(file.missing());
    EXPECT_EQ(file.reason, "No such file or directory");
    // Asks for a path below a plain file. That cannot be opened either, but it is a different
    // error from an absent file, so missing() must stay false.
    const InputFile inFile = readInputFile(dir.write("plain", "x") + "/below", limit);
    EXPECT_EQ(inFile.status, InputFile::Status::CannotOpen);
    EXPECT_FALSE(inFile.missing());
}

TEST(OpenedInputFile, ReadsInPlaceWithinItsSizeAndKeepsEveryByte)
{
    TempDir dir;
    // The lengths are given because a zero byte would otherwise end the string: 3 + 4 = 7 bytes,
    // with zeros at offsets 3 and 6.
    const std::string bytes = std::string("\xEF\xBB\xBF", 3) + std::string("\0ab\0", 4);
    OpenedInputFile file = openInputFile(dir.write("data.bin", bytes), limit);
    ASSERT_TRUE(file.open()) << file.reason;
    ASSERT_EQ(file.size, bytes.size());
    std::string read(bytes.size(), 'x');
    EXPECT_EQ(file.readAt(0, &read[0], read.size()), bytes.size());
    EXPECT_EQ(read, bytes) << "a binary file keeps its leading bytes";
    // From an offset, cut at the end, nothing from past it.
    std::string tail(10, 'x');
    // Ten bytes are asked for at offset 5 of 7, so only the last two arrive: 'b' and a zero.
    EXPECT_EQ(file.readAt(5, &tail[0], tail.size()), 2u);
    EXPECT_EQ(tail.substr(0, 2), std::string("b\0", 2));
    EXPECT_EQ(file.readAt(7, &tail[0], 1), 0u);
    EXPECT_EQ(file.readAt(1000, &tail[0], 1), 0u);

    // Moved, the descriptor goes with it and is closed once.
    OpenedInputFile moved = std::move(file);
    EXPECT_FALSE(file.open());
    EXPECT_EQ(file.readAt(0, &tail[0], 1), 0u);
    EXPECT_EQ(moved.readAt(3, &tail[0], 1), 1u);
    EXPECT_EQ(tail[0], '\0');

    const OpenedInputFile absent = openInputFile(dir.file("absent.bin"), limit);
    EXPECT_TRUE(absent.missing());
    EXPECT_EQ(absent.reason, "No such file or directory");
}

struct BomCase {
    const char* name;
    const char* bytes;
    const char* text;
};

// A hex escape takes in every hex digit after it, so the text following a mark must not begin with
// 0-9 or a-f in either case.
const BomCase bomCases[] = {
    {"LeadingMarkDropped", "\xEF\xBB\xBFwidth=1\n", "width=1\n"},
    {"OnlyTheMark", "\xEF\xBB\xBF", ""},
    {"OnlyTheFirstOfTwo", "\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},
    {"MarkInsideKept", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
    {"CutMarkKept", "\xEF\xBBx", "\xEF\xBBx"},
    {"NoMark", "plain", "plain"},
};

class ByteOrderMark : public ::testing::TestWithParam<BomCase> {};

TEST_P(ByteOrderMark, OnlyALeadingOneIsSkipped)
{
    TempDir dir;
    const InputFile file = readInputFile(dir.write("bom.txt", GetParam().bytes), limit);
    ASSERT_TRUE(file.read());
    EXPECT_EQ(file.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Files, ByteOrderMark, ::testing::ValuesIn(bomCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputFile, TheLimitCountsTheMarkToo)
{
    TempDir dir;
    // The limit is on the file's bytes, mark included.
    const std::string over = "\xEF\xBB\xBF" + std::string(limit - 2, 'x');
    // The file has 3 + 4094 = 4097 bytes, one too many, although the text left after dropping the
    // mark would fit.
    EXPECT_EQ(readInputFile(dir.write("over.txt", over), limit).status, InputFile::Status::Refused);
}

TEST(InputFile, SizesAreNamedInWholeUnits)
{
    EXPECT_EQ(sizeText(64 * 1024), "64 KB");
    EXPECT_EQ(sizeText(16 * 1024 * 1024), "16 MB");
    // A size is never rounded: 1.5 MB is not a whole number of megabytes, so it falls back to
    // kilobytes, and 1000 falls back to bytes.
    EXPECT_EQ(sizeText(1536 * 1024), "1536 KB");
    EXPECT_EQ(sizeText(1000), "1000 bytes");
}

struct ReportCase {
    const char* name;
    int reports;
    // Includes the closing line: 1000 reports give 20 lines plus one that counts the other 980.
    int linesShown;
    const char* closing; // the last line, "" when none is added
};

const ReportCase reportCases[] = {
    {"None", 0, 0, ""},
    {"AllShownUpToTwenty", 20, 20, ""},
    {"OneLeftOut", 21, 21, "f.txt: 1 more bad line not reported"},
    {"ManyLeftOut", 1000, 21, "f.txt: 980 more bad lines not reported"},
};

class CappedReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CappedReports, ShowTheFirstTwentyThenCountTheRest)
{
    std::ostringstream out;
    LineReports reports(out, "f.txt");
    for (int i = 1; i <= GetParam().reports; ++i)
        reports.report("bad " + std::to_string(i));
    reports.finish();
    std::istringstream lines(out.str());
    std::vector<std::string> shown;
    for (std::string line; std::getline(lines, line);)
        shown.push_back(line);
    // Stops the test on a wrong count, because the checks below index into shown and would read
    // past its end.
    ASSERT_EQ(static_cast<int>(shown.size()), GetParam().linesShown);
    EXPECT_EQ(reports.count(), static_cast<std::size_t>(GetParam().reports));
    if (GetParam().reports > 0) {
        EXPECT_EQ(shown.front(), "bad 1");
    }
    if (GetParam().reports >= 20) {
        EXPECT_EQ(shown[19], "bad 20");
    }
    if (*GetParam().closing != '\0') {
        EXPECT_EQ(shown.back(), GetParam().closing);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, CappedReports, ::testing::ValuesIn(reportCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
