/*
 * Checks the command line from raw arguments to exit status without opening a window. Each row
 * goes through parse into ViewerOptions, which answerWithoutWindow then turns into text on one of
 * two streams and a status. A status of -1 means there was nothing to answer and the viewer should
 * start; 0 and 2 end the program after an answer or an error.
 */
#include "app/ViewerOptions.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace {

// Puts a program name in front, as argv[0], so the rows list only real arguments. The vector is
// taken by value, which keeps the insertion out of the table. No null pointer follows the last
// argument, so the parser has to go by the count.
ViewerOptions parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "eldvarra");
    return parseViewerOptions(static_cast<int>(args.size()), args.data());
}

// Selects which set of checks a row gets.
enum class Answer { Start, Usage, Version, Error };

struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;
    Answer answer;
    std::vector<std::string> files; // when the viewer starts
    const char* errorPart;          // part of the error, when refused
};

// Files keep their order and their duplicates. After "--" everything is a file, even "-x". An
// option is recognised after files too, and an unknown one is reported with its value attached, as
// in --size=640x480.
const CommandLineCase commandLineCases[] = {
    {"NoArguments", {}, Answer::Start, {}, ""},
    {"OneFile", {"duck.dae"}, Answer::Start, {"duck.dae"}, ""},
    {"FilesInTheirOrder", {"b.obj", "a.obj", "b.obj"}, Answer::Start, {"b.obj", "a.obj", "b.obj"}, ""},
    {"SpacesInAName", {"my models/old house.obj"}, Answer::Start, {"my models/old house.obj"}, ""},
    {"DashesEndTheOptions", {"--", "--odd-name.obj", "-x"}, Answer::Start, {"--odd-name.obj", "-x"}, ""},
    {"Help", {"--help"}, Answer::Usage, {}, ""},
    {"ShortHelp", {"-h"}, Answer::Usage, {}, ""},
    {"HelpAfterFiles", {"a.obj", "--help"}, Answer::Usage, {}, ""},
    {"Version", {"--version"}, Answer::Version, {}, ""},
    {"UnknownLongOption", {"--fast"}, Answer::Error, {}, "--fast"},
    {"UnknownShortOption", {"-q", "a.obj"}, Answer::Error, {}, "-q"},
    {"UnknownAfterFiles", {"a.obj", "--wireframe"}, Answer::Error, {}, "--wireframe"},
    {"UnknownOptionWithItsValue", {"--size=640x480", "a.obj"}, Answer::Error, {}, "--size=640x480"},
};

class ViewerCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ViewerCommandLine, IsAnsweredOrStartsTheViewer)
{
    const CommandLineCase& c = GetParam();
    const ViewerOptions options = parse(c.args);
    std::ostringstream out;
    std::ostringstream err;
    const int status = answerWithoutWindow(options, out, err);
    const std::string usageStart = viewerUsage().substr(0, viewerUsage().find('\n'));
    switch (c.answer) {
    case Answer::Start:
        EXPECT_EQ(options.error, "");
        EXPECT_EQ(status, -1);
        EXPECT_EQ(options.files, c.files);
        // Joining both streams checks in one go that neither received anything.
        EXPECT_EQ(out.str() + err.str(), "") << "a start says nothing before the window";
        break;
    case Answer::Usage:
        EXPECT_TRUE(options.help);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str(), viewerUsage());
        EXPECT_EQ(err.str(), "");
        break;
    case Answer::Version:
        EXPECT_TRUE(options.version);
        EXPECT_EQ(status, 0);
        // regex_match has to cover the whole text, so extra words or a second line would fail; the
        // version number itself may change freely.
        EXPECT_TRUE(std::regex_match(out.str(), std::regex("eldvarra [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out.str();
        EXPECT_EQ(err.str(), "");
        break;
    case Answer::Error:
        // Looks only for the offending argument, leaving the rest of the wording open.
        EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out.str(), "");
        // Errors go to the error stream alone, so output redirected to a file stays empty.
        EXPECT_EQ(err.str(), options.error + "\n" + viewerUsage()) << "the error, then the usage";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerCommandLine, ::testing::ValuesIn(commandLineCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerUsage, NamesTheFilesAndBothOptions)
{
    const std::string usage = viewerUsage();
    for (const char* part : {"eldvarra", "FILE", "--help", "--version"})
        EXPECT_NE(usage.find(part), std::string::npos) << part << " missing from:\n" << usage;
}

} // namespace
