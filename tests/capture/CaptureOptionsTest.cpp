/*
 * Checks how the capture tool's command line turns into options, into an error text, or into an
 * answer given before any run. The tests hand word lists to parseCaptureOptions and compare the
 * filled fields or the exact message. One table holds refused command lines; a second carries the
 * parsed result on to answerBeforeRun and compares its status and both output streams. The tests
 * create none of the files they name, so look.png or flight.txt are only words here.
 */
#include "CaptureOptions.h"

#include "app/TechniqueSettingsStart.h"
#include "render/DebugView.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Puts the program name in front, as main would receive it. The vector is taken by value, so the
// insert changes only this call's copy; parse({"--frames", "3"}) hands over an argc of 3. Unlike
// main's argv, the array has no null after the last word, so the parser must keep to argc.
CaptureParse parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "eldvarra-capture");
    return parseCaptureOptions(static_cast<int>(args.size()), args.data());
}

// Pins the defaults by value. The JSON test of the capture report spells out several of the same
// ones (800, 10, 0.016666667), so a changed default has to be changed there too.
TEST(CaptureOptions, DefaultsWithoutArguments)
{
    const CaptureParse p = parse({});
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 800);
    EXPECT_EQ(p.options.frames, 300);
    EXPECT_DOUBLE_EQ(p.options.step, 1.0 / 60.0);
    EXPECT_EQ(p.options.every, 0);
    EXPECT_TRUE(p.options.pointLight);
    EXPECT_TRUE(p.options.normalMapping);
    EXPECT_FALSE(p.options.wireframe);
    EXPECT_FALSE(p.options.baseline);
    EXPECT_FALSE(p.options.toneMapping);
    EXPECT_EQ(p.options.warmup, 10);
    EXPECT_EQ(p.options.profileFrames, 60);
    EXPECT_EQ(p.options.csvFile, "");
    EXPECT_EQ(p.options.jsonFile, "");
    EXPECT_EQ(p.options.refImage, "");
    // The field holds 0.01 even when no reference is named, so its value alone does not tell
    // whether --ref-threshold was given.
    EXPECT_DOUBLE_EQ(p.options.refThreshold, 0.01);
}

TEST(CaptureOptions, BenchmarkOutputsAndReference)
{
    // A warm-up of 0 is valid, while --frames 0 and --fps 0 are refused in the table below.
    const CaptureParse p = parse({"--warmup", "0", "--csv", "frames.csv", "--json", "summary.json", "--ref",
        "look.png", "--ref-threshold", "0.25"});
    // A parse that failed would make the field checks below misleading, so the test stops here and
    // shows the message.
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.warmup, 0);
    EXPECT_EQ(p.options.csvFile, "frames.csv");
    EXPECT_EQ(p.options.jsonFile, "summary.json");
    EXPECT_EQ(p.options.refImage, "look.png");
    EXPECT_DOUBLE_EQ(p.options.refThreshold, 0.25);
    // The bounds of the fraction are themselves allowed: 0 wants every pixel within the limit.
    EXPECT_DOUBLE_EQ(parse({"--ref", "a.png", "--ref-threshold", "0"}).options.refThreshold, 0.0);
    EXPECT_EQ(parse({"--ref", "a.png", "--ref-threshold", "1"}).error, "");
    // The threshold may come before the reference it belongs to.
    EXPECT_EQ(parse({"--ref-threshold", "0.5", "--ref", "a.png"}).error, "");
}

TEST(CaptureOptions, EveryOptionIsRead)
{
    // The values differ from the defaults pinned above, so an option that is accepted but never
    // stored fails here: --profile-frames 0 stands against 60, --point-light off against true. It
    // also shows that --baseline goes together with --path, --out and --every.
    const CaptureParse p = parse({"--size", "640x480", "--frames", "12", "--step", "0.5", "--path", "p.txt",
        "--out", "frames", "--every", "3", "--wireframe", "--point-light", "off", "--normal-mapping", "off",
        "--baseline", "--profile-frames", "0", "--tone-mapping"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 480);
    EXPECT_EQ(p.options.frames, 12);
    EXPECT_DOUBLE_EQ(p.options.step, 0.5);
    EXPECT_EQ(p.options.pathFile, "p.txt");
    EXPECT_EQ(p.options.outDir, "frames");
    EXPECT_EQ(p.options.every, 3);
    EXPECT_TRUE(p.options.wireframe);
    EXPECT_FALSE(p.options.pointLight);
    EXPECT_FALSE(p.options.normalMapping);
    EXPECT_TRUE(p.options.baseline);
    EXPECT_TRUE(p.options.toneMapping);
    EXPECT_EQ(p.options.profileFrames, 0);
}

TEST(CaptureOptions, VideoOfAFlight)
{
    // --video is accepted only with a flight, hence the --path in both command lines. Without
    // --fps the rate stays at 30.
    const CaptureParse defaults = parse({"--path", "flight.txt", "--video", "flight.mp4"});
    ASSERT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.options.videoFile, "flight.mp4");
    EXPECT_EQ(defaults.options.fps, 30);
    // Here --path comes last, so the parser may ask for the missing flight only after it has read
    // every word, not when it meets --video.
    const CaptureParse p = parse({"--video", "a.mp4", "--fps", "24", "--size", "1280x720", "--path", "f.txt"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.fps, 24);
    EXPECT_EQ(p.options.width, 1280);
    EXPECT_EQ(p.options.pathFile, "f.txt");
}

TEST(CaptureOptions, OneFramePassByPass)
{
    // --passes takes a folder and goes with --size and --path; its conflicts with --video and
    // --baseline are rows of the table below.
    const CaptureParse p = parse({"--passes", "out/passes", "--size", "400x400", "--path", "f.txt"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.passesDir, "out/passes");
    EXPECT_EQ(p.options.pathFile, "f.txt");
    EXPECT_EQ(parse({}).options.passesDir, "");
}

// One refused command line. The name becomes part of the test's name, and the message is the whole
// error text, not a part of it.
struct BadCase {
    const char* name;
    // The words after the program name, which parse() adds. They point at string literals and so
    // stay valid for the whole run.
    std::vector<const char*> args;
    const char* message;
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

// Only the error is compared; what the options hold after a failed parse is left open.
TEST_P(BadArguments, AreRejectedWithTheirMessage)
{
    EXPECT_EQ(parse(GetParam().args).error, GetParam().message);
}

// Limits are tried one step outside: 8193 wide, 1000001 frames, 241 fps. When several words are
// wrong, the first in the order given is reported: with "--warmup x --frames 0" the message names
// --warmup. NaN has a row of its own because both "below 0" and "above 1" are false for it, so a
// check written that way would let it through. An empty word and a missing word differ as well:
// the message ends in nothing for the first and in "missing" for the second.
const BadCase badCases[] = {
    {"UnknownFlag", {"--fast"}, "unknown option: --fast"},
    {"UnknownShortFlag", {"-x"}, "unknown option: -x"},
    {"UnknownWithItsValue", {"--fast=1", "--frames", "3"}, "unknown option: --fast=1"},
    {"StrayWord", {"--frames", "3", "extra"}, "unknown option: extra"},
    {"SizeWithoutCross", {"--size", "800"}, "bad value for --size: 800"},
    {"ZeroWidth", {"--size", "0x600"}, "bad value for --size: 0x600"},
    {"WiderThan8192", {"--size", "8193x600"}, "bad value for --size: 8193x600"},
    {"TrailingText", {"--frames", "10x"}, "bad value for --frames: 10x"},
    {"ZeroFrames", {"--frames", "0"}, "bad value for --frames: 0"},
    {"FramesBeyondAMillion", {"--frames", "1000001"}, "bad value for --frames: 1000001"},
    {"NegativeStep", {"--step", "-1"}, "bad value for --step: -1"},
    {"StepOverTen", {"--step", "10.5"}, "bad value for --step: 10.5"},
    {"SwitchNotOnOff", {"--point-light", "yes"}, "bad value for --point-light: yes"},
    {"MissingValue", {"--out"}, "bad value for --out: missing"},
    {"MissingValueAfterOthers", {"--frames", "3", "--normal-mapping"}, "bad value for --normal-mapping: missing"},
    {"FirstBadValueInTheOrderGiven", {"--warmup", "x", "--frames", "0"}, "bad value for --warmup: x"},
    {"VideoWithoutFlight", {"--video", "out.mp4"}, "--video needs a flight to render: --path FILE"},
    {"VideoOfTheBaseline", {"--video", "out.mp4", "--path", "p.txt", "--baseline"},
        "--video and --baseline cannot go together"},
    {"ZeroFps", {"--video", "out.mp4", "--path", "p.txt", "--fps", "0"}, "bad value for --fps: 0"},
    {"FpsBeyond240", {"--video", "out.mp4", "--path", "p.txt", "--fps", "241"}, "bad value for --fps: 241"},
    {"VideoOfOnePixel", {"--video", "out.mp4", "--path", "p.txt", "--size", "1x1"},
        "--video needs a size of at least 2x2: 1x1"},
    {"VideoOneColumnWide", {"--video", "out.mp4", "--path", "p.txt", "--size", "1x600"},
        "--video needs a size of at least 2x2: 1x600"},
    {"VideoOneRowHigh", {"--size", "800x1", "--video", "out.mp4", "--path", "p.txt"},
        "--video needs a size of at least 2x2: 800x1"},
    {"NegativeWarmup", {"--warmup", "-1"}, "bad value for --warmup: -1"},
    {"WarmupNotANumber", {"--warmup", "some"}, "bad value for --warmup: some"},
    {"EmptyCsv", {"--csv", ""}, "bad value for --csv: "},
    {"EmptyJson", {"--json", ""}, "bad value for --json: "},
    {"CsvWithoutFile", {"--csv"}, "bad value for --csv: missing"},
    {"EmptyRef", {"--ref", ""}, "bad value for --ref: "},
    {"RefWithoutImage", {"--ref"}, "bad value for --ref: missing"},
    {"ThresholdOverOne", {"--ref", "a.png", "--ref-threshold", "1.5"}, "bad value for --ref-threshold: 1.5"},
    {"NegativeThreshold", {"--ref", "a.png", "--ref-threshold", "-0.1"}, "bad value for --ref-threshold: -0.1"},
    {"ThresholdNotANumber", {"--ref", "a.png", "--ref-threshold", "low"}, "bad value for --ref-threshold: low"},
    {"ThresholdNaN", {"--ref", "a.png", "--ref-threshold", "nan"}, "bad value for --ref-threshold: nan"},
    {"ThresholdWithoutRef", {"--ref-threshold", "0.1"}, "--ref-threshold needs a reference: --ref IMAGE"},
    {"RefOfTheBaseline", {"--ref", "a.png", "--baseline"},
        "--baseline and --ref cannot go together: the baseline draws no scene to compare"},
    {"RefOfAVideo", {"--ref", "a.png", "--video", "out.mp4", "--path", "p.txt"},
        "--video and --ref cannot go together"},
    {"CsvOfAVideo", {"--csv", "f.csv", "--video", "out.mp4", "--path", "p.txt"},
        "--video writes no figures: --csv and --json time frames, not a video"},
    {"JsonOfAVideo", {"--json", "f.json", "--video", "out.mp4", "--path", "p.txt"},
        "--video writes no figures: --csv and --json time frames, not a video"},
    {"CsvAndJsonInOneFile", {"--csv", "figures", "--json", "figures"}, "--csv and --json name the same file: figures"},
    {"EmptyAdd", {"--add", ""}, "bad value for --add: "},
    {"AddWithoutFile", {"--add"}, "bad value for --add: missing"},
    {"AddTakesOneFileEachTime", {"--add", "a.obj", "b.obj"}, "unknown option: b.obj"},
    {"AddToTheBaseline", {"--baseline", "--add", "a.obj"},
        "--baseline and --add cannot go together: the baseline draws no scene to add to"},
    {"PassesWithoutFolder", {"--passes"}, "bad value for --passes: missing"},
    {"ViewWithoutName", {"--view"}, "bad value for --view: missing"},
    {"EmptyPasses", {"--passes", ""}, "bad value for --passes: "},
    {"PassesOfAVideo", {"--passes", "d", "--video", "out.mp4", "--path", "p.txt"},
        "--passes takes one frame of the scene apart: not with --video or --baseline"},
    {"PassesOfTheBaseline", {"--passes", "d", "--baseline"},
        "--passes takes one frame of the scene apart: not with --video or --baseline"},
    {"SetOfAnUnknownName", {"--set", "sun.size=3"}, "Unknown technique setting: sun.size"},
    {"SetOutOfRange", {"--frames", "3", "--set", "sun.elevation=90"},
        "Technique setting sun.elevation must be a number between 5 and 85: 90"},
    {"SetNotANumber", {"--set", "lamp.reach=far"}, "Technique setting lamp.reach must be a number between 5 and 200: far"},
    {"SetOfNoChoice", {"--set", "sunShadow.filter=8"}, "Technique setting sunShadow.filter must be one of 1, 4, 9, 16: 8"},
    {"SetOfAColourOfTwo", {"--set", "sun.color=1,1"},
        "Technique setting sun.color must be three numbers r,g,b each between 0 and 1: 1,1"},
    {"SetWithoutEquals", {"--set", "sun.azimuth"}, "Technique setting must be given as NAME=VALUE: sun.azimuth"},
    {"SetWithoutValue", {"--set"}, "bad value for --set: missing"},
    {"FirstBadSetInTheOrderGiven", {"--set", "sun.azimuth=-1", "--set", "nope=1"},
        "Technique setting sun.azimuth must be a number between 0 and 360: -1"},
    {"BadSetBeforeABadValue", {"--set", "nope=1", "--frames", "0"}, "Unknown technique setting: nope"},
    {"EmptySettings", {"--settings", ""}, "bad value for --settings: "},
    {"SettingsWithoutFile", {"--settings"}, "bad value for --settings: missing"},
    {"CompareOfAnUnknownName", {"--compare", "views=normals"}, "Unknown technique setting: views"},
    {"CompareOutOfRange", {"--compare", "terrain.maxTessLevel=65"},
        "Technique setting terrain.maxTessLevel must be a number between 1 and 64: 65"},
    {"CompareOfABadPolicy", {"--compare", "shadow.redraw=all"},
        "Technique setting shadow.redraw must be incremental or whole: all"},
    {"CompareWithoutValue", {"--compare"}, "bad value for --compare: missing"},
};

// The row's name ends the test's name, as in
// Table/BadArguments.AreRejectedWithTheirMessage/ZeroFps. GoogleTest wants these names unique and
// free of spaces and dashes, so a new row needs a fresh name in one word.
INSTANTIATE_TEST_SUITE_P(Table, BadArguments, ::testing::ValuesIn(badCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureOptions, AddedFilesPassesAndView)
{
    // A value may follow as the next word or after an equals sign, and both forms of --add land in
    // the same list. The words are split already, so the space in "my models/old house.obj"
    // belongs to one file name.
    const CaptureParse p = parse({"--add", "duck.dae", "--view", "normals", "--add", "my models/old house.obj",
        "--passes", "passes", "--add=box.obj", "--add", "duck.dae"});
    ASSERT_EQ(p.error, "");
    // Repeated --add options gather in the order given, and duplicates stay: duck.dae is named
    // twice and listed twice.
    EXPECT_EQ(p.options.addFiles, (std::vector<std::string> {"duck.dae", "my models/old house.obj", "box.obj",
        "duck.dae"}));
    EXPECT_EQ(p.options.passesDir, "passes");
    EXPECT_EQ(p.options.viewName, "normals");
    const CaptureParse none = parse({});
    EXPECT_TRUE(none.options.addFiles.empty());
    EXPECT_EQ(none.options.passesDir, "");
    EXPECT_EQ(none.options.viewName, "");
}

TEST(CaptureOptions, ValuesThatLookLikeOptionsAreTakenAsValues)
{
    // Every option takes the word after it, as it always has: a file may start with dashes.
    const CaptureParse p = parse({"--out", "--wireframe", "--path", "-flight.txt"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.outDir, "--wireframe");
    EXPECT_EQ(p.options.pathFile, "-flight.txt");
    // The word was used up as the value of --out, so it must not count as a switch a second time.
    EXPECT_FALSE(p.options.wireframe);
    // Given twice, the last value holds.
    EXPECT_EQ(parse({"--frames", "5", "--frames", "7"}).options.frames, 7);
}

TEST(CaptureOptions, TechniqueSettingsAndTheComparison)
{
    // Mixes the two spellings and interleaves --set with --compare, so the test also shows that
    // each option fills its own list without disturbing the order of the other.
    const CaptureParse p = parse({"--settings", "look.json", "--set", "sun.azimuth=90", "--compare",
        "sunShadow.filter=1", "--set=light.ambient=0.5", "--compare", "view=normals", "--set", "sun.azimuth=45"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.settingsFile, "look.json");
    // Both values for sun.azimuth are kept, in order, instead of the last replacing the first as
    // with --frames. The parser checks each assignment, as the table of refusals shows, but stores
    // its text unchanged.
    EXPECT_EQ(p.options.settingAssignments,
        (std::vector<std::string> {"sun.azimuth=90", "light.ambient=0.5", "sun.azimuth=45"}));
    EXPECT_EQ(p.options.compareAssignments, (std::vector<std::string> {"sunShadow.filter=1", "view=normals"}));
    EXPECT_FALSE(p.options.listSettings);
    EXPECT_TRUE(parse({"--list-settings"}).options.listSettings);
    const CaptureParse none = parse({});
    EXPECT_EQ(none.options.settingsFile, "");
    EXPECT_TRUE(none.options.settingAssignments.empty());
    EXPECT_TRUE(none.options.compareAssignments.empty());
}

// Goes through allDebugViews(), so a view added there is covered without a change here. The word
// before the equals sign decides what is meant: "view" names a debug view, while "views" is looked
// up as a technique setting and refused as such in the table above.
TEST(CaptureOptions, CompareTakesEveryViewNameAndRefusesOthersWithTheList)
{
    for (const DebugView view : allDebugViews()) {
        // Kept in a named string because parse() receives only the pointer from c_str(), which has
        // to stay valid during the call.
        const std::string value = std::string("view=") + debugViewName(view);
        EXPECT_EQ(parse({"--compare", value.c_str()}).error, "") << value;
    }
    EXPECT_EQ(parse({"--compare", "view=depth"}).error, "unknown view: depth (views: " + debugViewNameList() + ")");
    // An empty name is refused like an unknown one. Nothing stands between the colon's space and
    // the space before the bracket, which is why the expected text has two spaces in a row.
    EXPECT_EQ(parse({"--compare", "view="}).error, "unknown view:  (views: " + debugViewNameList() + ")");
}

// What answerBeforeRun is expected to do. Usage and List both end with status 0, so only the text
// on the output stream tells them apart.
enum class Answer { Run, Usage, Error, List };

// One command line and the kind of answer it gets; the texts themselves are worked out in the
// test.
struct AnswerCase {
    const char* name;
    std::vector<const char*> args;
    Answer answer;
};

// The order of the words matters for --help. "--help --frames 0" gives the usage, because help
// settles the answer before the bad value is met, while "--frames 0 --help" gives the error.
// --list-settings does not settle it: a later --help still wins, and a later bad --set is still an
// error.
const AnswerCase answerCases[] = {
    {"NoArguments", {}, Answer::Run},
    {"Help", {"--help"}, Answer::Usage},
    {"ShortHelp", {"-h"}, Answer::Usage},
    {"HelpAfterGoodOptions", {"--frames", "3", "--help"}, Answer::Usage},
    {"HelpBeforeABadValue", {"--help", "--frames", "0"}, Answer::Usage},
    {"HelpBeforeAnUnknownOption", {"--help", "--fast"}, Answer::Usage},
    {"BadValueBeforeHelp", {"--frames", "0", "--help"}, Answer::Error},
    {"UnknownOption", {"--fast"}, Answer::Error},
    {"Conflict", {"--ref", "a.png", "--baseline"}, Answer::Error},
    {"MissingValue", {"--size"}, Answer::Error},
    {"ListSettings", {"--list-settings"}, Answer::List},
    {"ListSettingsAmongOthers", {"--frames", "3", "--list-settings", "--set", "sun.azimuth=1"}, Answer::List},
    {"HelpBeforeListSettings", {"--list-settings", "--help"}, Answer::Usage},
    {"BadSetWithListSettings", {"--list-settings", "--set", "nope=1"}, Answer::Error},
    {"BadSet", {"--set", "sun.azimuth=400"}, Answer::Error},
    {"BadCompare", {"--compare", "view=depth"}, Answer::Error},
};

class CaptureAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Each kind of answer is checked on both streams, so text that goes to the wrong one fails as
// surely as text that is missing.
TEST_P(CaptureAnswer, GivesTheUsageOrTheErrorWithItsStatus)
{
    const CaptureParse parsed = parse(GetParam().args);
    std::ostringstream out;
    std::ostringstream err;
    const int status = answerBeforeRun(parsed, out, err);
    switch (GetParam().answer) {
    case Answer::Run:
        // -1 means that nothing was answered and the run should go ahead; 0 and 2 are statuses to
        // end with.
        EXPECT_EQ(status, -1);
        // Joining the two streams lets one comparison show that neither was written to.
        EXPECT_EQ(out.str() + err.str(), "");
        break;
    case Answer::Usage:
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str(), captureUsage());
        EXPECT_EQ(err.str(), "");
        break;
    case Answer::Error:
        // Without an error text the comparison below would be satisfied by an empty line before
        // the usage, so the message has to exist first.
        ASSERT_NE(parsed.error, "");
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out.str(), "");
        // The message comes first and the usage after it, both on the error stream.
        EXPECT_EQ(err.str(), parsed.error + "\n" + captureUsage());
        break;
    case Answer::List:
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str(), techniqueSettingListing());
        EXPECT_EQ(err.str(), "");
        break;
    }
}

// The prefix Table is used a second time; the fixture's name after it keeps the two sets of tests
// apart.
INSTANTIATE_TEST_SUITE_P(Table, CaptureAnswer, ::testing::ValuesIn(answerCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaptureUsage, StartsWithUsageAndNamesEveryOption)
{
    const std::string usage = captureUsage();
    // rfind with position 0 can match only at the very start, so it returns 0 or npos and works as
    // a "starts with" test.
    EXPECT_EQ(usage.rfind("usage: eldvarra-capture ", 0), 0u) << "scripts look for a line starting with usage:";
    // These are plain searches, so order and layout of the usage are free, but the longer phrases
    // must stay word for word.
    for (const char* option : {"--size", "--frames", "--step", "--path", "--out", "--every", "--wireframe",
             "--point-light", "--normal-mapping", "--baseline", "--profile-frames", "--warmup", "--csv", "--json",
             "--ref", "--ref-threshold", "--video", "--fps", "--add FILE", "--passes DIR", "--view NAME",
             "--tone-mapping", "write one frame's images pass by pass into DIR", "draw with a debug view (final, albedo",
             "--settings FILE", "--set NAME=VALUE", "--compare NAME=VALUE|view=VIEW", "eldvarra-capture --list-settings"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Scripts learn the statuses from here.
    EXPECT_NE(usage.find("status " + std::to_string(addRefusedStatus) + ", once everything is written, when one of"),
        std::string::npos);
}

} // namespace

namespace {

// The lower limit of a size depends on --video: 1x1 is fine for frames and refused for a video,
// and 2x2 is the smallest video. As --size may stand before --video, the limit can be applied only
// once all options are read.
TEST(CaptureOptions, TheSmallestVideoIsTwoByTwoWhileFramesMayBeOnePixel)
{
    const CaptureParse video = parse({"--video", "a.mp4", "--path", "f.txt", "--size", "2x2"});
    EXPECT_EQ(video.error, "");
    const CaptureParse frames = parse({"--size", "1x1", "--frames", "1"});
    EXPECT_EQ(frames.error, "");
    EXPECT_EQ(parse({"--video", "a.mp4", "--path", "f.txt", "--size", "1x1"}).error,
        "--video needs a size of at least 2x2: 1x1");
}

} // namespace

TEST(CaptureViewOption, KnownNamesAreKeptAndAnUnknownOneIsRefusedWithTheList)
{
    // Calls the parser without the helper, so the program name is written out and counted in the
    // 3.
    const char* known[] = {"eldvarra-capture", "--view", "overdraw"};
    const CaptureParse parsed = parseCaptureOptions(3, known);
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.options.viewName, "overdraw");

    const char* unknown[] = {"eldvarra-capture", "--view", "depth"};
    const CaptureParse refused = parseCaptureOptions(3, unknown);
    EXPECT_NE(refused.error.find("depth"), std::string::npos) << refused.error;
    // This view was not typed, so its name can come only from the list of known views in the
    // message.
    EXPECT_NE(refused.error.find("shading-normals"), std::string::npos) << refused.error;
}
