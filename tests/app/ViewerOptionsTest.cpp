/*
 * Runs command lines through parseViewerOptions and then answerWithoutWindow, and checks the
 * parsed options, the status and what is printed. A table row names one of four outcomes, and the
 * test's switch holds the rules for it. Parsing only records what was asked or what was wrong;
 * answerWithoutWindow turns that into output and a status. Both output streams are passed in as
 * string streams, so the tests can compare the whole text.
 */
#include "app/ViewerOptions.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace {

ViewerOptions parse(std::vector<const char*> args)
{
    // The program's name takes the first place, as in the argv of main, so the arguments proper
    // start at index 1. Unlike that argv, this array has no null pointer after its last entry, and
    // only the count marks its end.
    args.insert(args.begin(), "eldvarra");
    return parseViewerOptions(static_cast<int>(args.size()), args.data());
}

// The expected statuses are -1 for Start, 0 for Usage and Version, and 2 for Error.
enum class Answer { Start, Usage, Version, Error };

// The last two fields have initialisers, so rows without settings can leave them out. errorPart is
// passed to find for a refused line and must not be null; the other rows give an empty string.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> args;
    Answer answer;
    std::vector<std::string> files; // when the viewer starts
    const char* errorPart;          // part of the error, when refused
    std::vector<std::string> settingAssignments {}; // when the viewer starts
    std::string settingsFile {};
};

// After "--" even "-x" is a file name. "--set" takes its value as the next word or after an equals
// sign, and repeated assignments are kept in order with their text unchanged: "sun.azimuth=-0"
// passes the range check, as -0 equals 0, and is not rewritten. Of two bad assignments the first
// is named, so 400 is reported and not "nope". A later "--help" wins over a bad assignment before
// it.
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
    {"SettingsAndSetsInTheirOrder",
        {"--settings", "look.json", "--set", "sun.azimuth=90", "duck.dae", "--set=shadow.redraw=whole", "--set",
            "sun.azimuth=45"},
        Answer::Start, {"duck.dae"}, "", {"sun.azimuth=90", "shadow.redraw=whole", "sun.azimuth=45"}, "look.json"},
    {"SetTakesOneWordEachTime", {"--set", "light.ambient=0.5", "a.obj", "b.obj"}, Answer::Start, {"a.obj", "b.obj"},
        "", {"light.ambient=0.5"}},
    {"SetOfNegativeZero", {"--set", "sun.azimuth=-0", "a.obj"}, Answer::Start, {"a.obj"}, "",
        {"sun.azimuth=-0"}},
    {"SetOfAnUnknownName", {"--set", "sun.size=3"}, Answer::Error, {}, "Unknown technique setting: sun.size"},
    {"SetOutOfRange", {"a.obj", "--set", "sun.elevation=90"}, Answer::Error, {},
        "Technique setting sun.elevation must be a number between 5 and 85: 90"},
    {"SetOfNoChoice", {"--set", "lampShadow.mapSize=2048"}, Answer::Error, {},
        "Technique setting lampShadow.mapSize must be one of 128, 256, 512, 1024: 2048"},
    {"SetOfABadPolicy", {"--set", "shadow.redraw=sometimes"}, Answer::Error, {},
        "Technique setting shadow.redraw must be incremental or whole: sometimes"},
    {"SetWithoutEquals", {"--set", "sun.azimuth"}, Answer::Error, {},
        "Technique setting must be given as NAME=VALUE: sun.azimuth"},
    {"FirstBadSetIsNamed", {"--set", "sun.azimuth=400", "--set", "nope=1"}, Answer::Error, {},
        "Technique setting sun.azimuth must be a number between 0 and 360: 400"},
    {"SetWithoutValue", {"--set"}, Answer::Error, {}, "--set"},
    {"SettingsWithoutFile", {"--settings"}, Answer::Error, {}, "--settings"},
    {"SettingsOfAnEmptyName", {"--settings", ""}, Answer::Error, {}, "an empty name names no file"},
    {"HelpAfterABadSet", {"--set", "nope=1", "--help"}, Answer::Usage, {}, ""},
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
        // No exit status of the program: -1 tells the caller to go on and open the window.
        EXPECT_EQ(status, -1);
        EXPECT_EQ(options.files, c.files);
        EXPECT_EQ(options.settingAssignments, c.settingAssignments);
        EXPECT_EQ(options.settingsFile, c.settingsFile);
        // Joining both streams checks in one comparison that neither was written to.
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
        // regex_match has to cover the whole output, so exactly one line with three numbers
        // passes, and text before or after it fails.
        EXPECT_TRUE(std::regex_match(out.str(), std::regex("eldvarra [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out.str();
        EXPECT_EQ(err.str(), "");
        break;
    case Answer::Error:
        EXPECT_NE(options.error.find(c.errorPart), std::string::npos) << options.error;
        // The error is kept without a line break, since the break is added when it is printed
        // before the usage.
        EXPECT_EQ(options.error.find('\n'), std::string::npos) << options.error;
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out.str(), "");
        // Compared as a whole, so the error must come first and the complete usage must follow it
        // on the error stream, with standard output left empty.
        EXPECT_EQ(err.str(), options.error + "\n" + viewerUsage()) << "the error, then the usage";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerCommandLine, ::testing::ValuesIn(commandLineCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerUsage, NamesTheFilesAndEveryOption)
{
    const std::string usage = viewerUsage();
    // EXPECT lets the loop go on after a miss, so one run reports all the parts that the usage
    // lacks. A new option needs its own entry here to be covered.
    for (const char* part : {"eldvarra", "FILE", "--help", "--version", "--set NAME=VALUE", "--settings FILE"})
        EXPECT_NE(usage.find(part), std::string::npos) << part << " missing from:\n" << usage;
}

} // namespace
