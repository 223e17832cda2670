/*
 * Turns the words of the command line into CaptureOptions, and settles the cases that end the tool
 * before it draws. parseCaptureOptions registers the options with CLI11, those with a value
 * through addValued, whose callbacks read the value as it is met and write into the result's
 * options. A bad value or a request for help leaves the parser as an exception caught in the same
 * function, so it reaches the caller as a field of CaptureParse. Conflicts between options are
 * looked for last, once every value is in. answerBeforeRun then takes that result and either
 * prints an answer with its exit status or lets the run go on.
 */
#include "CaptureOptions.h"

#include "VideoPlan.h"

#include <CLI/CLI.hpp>
#include "app/SplitView.h"
#include "app/TechniqueSettingsStart.h"
#include "render/DebugView.h"
#include "render/TechniqueSettingText.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Accepts a whole decimal number from `minimum` to 1000000 and leaves `value` alone when it
// refuses. The upper bound also keeps the cast from long to int lossless.
bool parseInt(const char* text, int minimum, int& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // end == text means that no digits were read, as for an empty word; a character left at `end`
    // refuses trailing text such as "12x".
    if (errno != 0 || end == text || *end != '\0' || parsed < minimum || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

// Takes a number above 0 and up to 10, with the same whole-word check as parseInt.
bool parsePositiveDouble(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    // Written as !(parsed > 0.0) so that "nan", which strtod accepts, is refused too: comparisons
    // with NaN are false. "inf" fails the bound of 10.
    if (errno != 0 || end == text || *end != '\0' || !(parsed > 0.0) || parsed > 10.0)
        return false;
    value = parsed;
    return true;
}

// Takes a share from 0 to 1, both ends included: 0 lets no pixel differ, 1 lets all of them.
bool parseFraction(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    // The range is tested as a negated whole, so NaN falls outside it.
    if (errno != 0 || end == text || *end != '\0' || !(parsed >= 0.0 && parsed <= 1.0))
        return false;
    value = parsed;
    return true;
}

// Splits at the first 'x': "800x600" gives 800 and 600, while "1x2x3" is refused because parseInt
// is left with "2x3". The width may already be stored when the height is refused, so the outputs
// count only when this returns true.
bool parseSize(const char* text, int& width, int& height)
{
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr)
        return false;
    const std::string widthText(text, cross);
    return parseInt(widthText.c_str(), 1, width) && parseInt(cross + 1, 1, height) && width <= 8192 && height <= 8192;
}

// Matches the exact lower-case words; "On", "1" or an empty word is refused and leaves `value` as
// it was.
bool parseSwitch(const char* text, bool& value)
{
    if (std::strcmp(text, "on") == 0)
        value = true;
    else if (std::strcmp(text, "off") == 0)
        value = false;
    else
        return false;
    return true;
}

const char* const addAtFrameHelp
    = "open the --add files at frame N (2 or later) as the viewer does, without waiting: the run\n"
      "           goes on until they are in the town and 30 frames more, and prints every frame's time\n"
      "           and the medians before, while and after they arrive";
const char* const addHelp = "place the model file FILE in the town before the first frame (repeatable)";
const char* const passesHelp = "write one frame's images pass by pass into DIR";
const char* const viewHelp = "draw with a debug view (final, albedo, normals, shading-normals, sun, lamp,\n"
                             "           layers, tessellation, mip, overdraw, uv); overdraw also prints the fragments per\n"
                             "           pixel that each window pass adds";
const char* const setHelp = "set a technique setting (repeatable, applied in the order given after the\n"
                            "           --settings file; --list-settings lists them)";
const char* const settingsHelp = "read technique settings from the JSON file FILE";
const char* const compareHelp
    = "draw the right part of the frame with this change to the settings (repeatable: every\n"
      "           change given), or with the debug view VIEW (a name --view takes)";
const char* const listSettingsHelp = "print every technique setting: its name, default, range and meaning";

// Thrown from an option's callback, which runs as the option is read: the first bad value in
// the order given is the one reported, and help given before it still wins.
struct BadValue {
    std::string message;
};
// Carries no data: its type alone tells parseCaptureOptions to stop reading and set `help`.
struct HelpAsked {};

// Registers an option that takes one value. `read` stores the value and returns false to refuse
// it, which becomes the general "bad value for" message; it may also throw a BadValue of its own
// with a more exact text. Because the callback is triggered on parsing, it runs for each
// occurrence: repeatable options append to a list, and for the others the last value given stays.
void addValued(CLI::App& app, const std::string& name, const char* description,
    std::function<bool(const std::string&)> read)
{
    // `name` and `read` are captured by copy, since the callback runs during app.parse, long after
    // this call has returned.
    app.add_option_function<std::string>(
           name,
           [name, read](const std::string& value) {
               if (!read(value))
                   throw BadValue {"bad value for " + name + ": " + value};
           },
           description)
        ->trigger_on_parse();
}

// A file name option: any text but the empty one, which would name no file.
std::function<bool(const std::string&)> nonEmpty(std::string& target)
{
    // Holds a reference to the target, here and in the helpers below, so the options must stay in
    // place until parsing is over.
    return [&target](const std::string& value) {
        target = value;
        return !value.empty();
    };
}

std::function<bool(const std::string&)> anyText(std::string& target)
{
    return [&target](const std::string& value) {
        target = value;
        return true;
    };
}

// A whole-number option with its own lowest value. Where 0 already means "not given", as for
// --every and --add-at-frame, the minimum passed is above 0, so the two cannot be mixed up.
std::function<bool(const std::string&)> count(int minimum, int& target)
{
    return [minimum, &target](const std::string& value) { return parseInt(value.c_str(), minimum, target); };
}

std::function<bool(const std::string&)> onOff(bool& target)
{
    return [&target](const std::string& value) { return parseSwitch(value.c_str(), target); };
}

// The conflicts between options that were each read well on their own.
std::string conflictOf(const CaptureOptions& o, bool thresholdGiven)
{
    // An empty file name or a frame of 0 stands for an option that was not given. The checks run
    // in order and the first that applies is the one reported, so a command line with several
    // conflicts names one at a time.
    if (!o.videoFile.empty() && o.pathFile.empty())
        return "--video needs a flight to render: --path FILE";
    if (!o.videoFile.empty() && o.baseline)
        return "--video and --baseline cannot go together";
    if (!o.videoFile.empty() && !o.refImage.empty())
        return "--video and --ref cannot go together";
    if (!o.videoFile.empty() && (!o.csvFile.empty() || !o.jsonFile.empty()))
        return "--video writes no figures: --csv and --json time frames, not a video";
    if (o.baseline && !o.refImage.empty())
        return "--baseline and --ref cannot go together: the baseline draws no scene to compare";
    if (o.baseline && !o.addFiles.empty())
        return "--baseline and --add cannot go together: the baseline draws no scene to add to";
    if (o.addAtFrame > 0 && o.addFiles.empty())
        return "--add-at-frame needs a file to open: --add FILE";
    if (o.addAtFrame > 0 && (!o.videoFile.empty() || !o.passesDir.empty()))
        return "--add-at-frame times frames: not with --video or --passes";
    if (!o.passesDir.empty() && (!o.videoFile.empty() || o.baseline))
        return "--passes takes one frame of the scene apart: not with --video or --baseline";
    // The threshold has a default of 0.01, so its value cannot show whether it was given; the
    // caller passes that in separately.
    if (thresholdGiven && o.refImage.empty())
        return "--ref-threshold needs a reference: --ref IMAGE";
    if (!o.csvFile.empty() && o.csvFile == o.jsonFile)
        return "--csv and --json name the same file: " + o.csvFile;
    // The general size check lets a side go down to 1, so the video's own lower limit is checked
    // here, where both --size and --video are known whatever their order.
    if (!o.videoFile.empty() && (o.width < video::minSide || o.height < video::minSide))
        return "--video needs a size of at least " + std::to_string(video::minSide) + "x" +
            std::to_string(video::minSide) + ": " + std::to_string(o.width) + "x" + std::to_string(o.height);
    return "";
}

} // namespace

const char* captureUsage()
{
    // Built once and kept for the life of the program, so the returned pointer stays valid. The
    // exit status and the help texts are put in from their constants, which keeps the usage in
    // step with the options registered below.
    static const std::string usage =
        std::string("usage: eldvarra-capture [--size WxH] [--frames N] [--step SECONDS] [--path FILE] [--out DIR]\n"
                    "                        [--every K] [--wireframe] [--point-light on|off] [--normal-mapping on|off]\n"
                    "                        [--baseline] [--profile-frames N] [--warmup N] [--csv FILE] [--json FILE]\n"
                    "                        [--ref IMAGE [--ref-threshold T]] [--add FILE]... [--passes DIR]\n"
                    "                        [--view NAME] [--tone-mapping] [--add-at-frame N]\n"
                    "                        [--settings FILE] [--set NAME=VALUE]... [--compare NAME=VALUE|view=VIEW]...\n"
                    "           --ref: the last frame differs when more than the fraction T (0 to 1, default 0.01)\n"
                    "           of its pixels differ from IMAGE by more than 8 levels in a channel; status 4 then,\n"
                    "           5 when IMAGE cannot be read or has another size, 6 when a figures file cannot\n"
                    "           be written\n"
                    "           --add: ") +
        addHelp + ";\n           status " + std::to_string(addRefusedStatus) +
        ", once everything is written, when one of them cannot be opened" +
        "\n           --add-at-frame: " + addAtFrameHelp + "\n           --passes: " + passesHelp + "\n           --view: " + viewHelp +
        "\n           --settings: " + settingsHelp + "\n           --set: " + setHelp + "\n           --compare: " +
        compareHelp + "\n"
        "       eldvarra-capture --path FLIGHT --video OUT.mp4 [--fps N] [--size WxH] [switches]\n"
        "           renders the flight from its first to its last time stamp at a step of 1/fps\n"
        "           (default 30) into an H.264 MP4 (ffmpeg)\n"
        "       eldvarra-capture --passes DIR [--size WxH] [--path FLIGHT] [--warmup N] [switches]\n"
        "           writes the first frame pass by pass into DIR: the shadow maps as grey images,\n"
        "           the window after the lit objects, the terrain and the sky, and passes.txt with\n"
        "           each pass's time, draws and triangles\n"
        "       eldvarra-capture --list-settings\n"
        "           " + listSettingsHelp + "\n";
    return usage.c_str();
}

CaptureParse parseCaptureOptions(int argc, const char* const* argv)
{
    CaptureParse result;
    CaptureOptions& o = result.options;
    bool thresholdGiven = false;

    // The usage above is the help; CLI11 reads the words. Unknown words are gathered rather
    // than thrown, so they are named as this tool always named them.
    CLI::App app("eldvarra-capture", "eldvarra-capture");
    // Called without a name, this removes CLI11's built-in help flag, so --help and -h are free
    // for the one added below.
    app.set_help_flag();
    app.allow_extras();
    // Triggered on parsing, so order decides: "--help --frames x" gives the usage, "--frames x
    // --help" gives the error about --frames.
    app.add_flag_function("--help,-h", [](std::int64_t) { throw HelpAsked {}; }, "print the usage")
        ->trigger_on_parse();
    app.add_flag("--wireframe", o.wireframe, "draw the wireframe");
    app.add_flag("--baseline", o.baseline, "clear and swap only");
    app.add_flag("--tone-mapping", o.toneMapping, "opened models' light through the PBR Neutral curve");
    app.add_flag("--list-settings", o.listSettings, listSettingsHelp);
    addValued(app, "--size", "window size WxH", [&o](const std::string& value) {
        return parseSize(value.c_str(), o.width, o.height);
    });
    addValued(app, "--frames", "frames to draw", count(1, o.frames));
    addValued(app, "--step", "seconds of scene time per frame",
        [&o](const std::string& value) { return parsePositiveDouble(value.c_str(), o.step); });
    addValued(app, "--path", "camera path to fly", anyText(o.pathFile));
    addValued(app, "--out", "folder for PNG frames", anyText(o.outDir));
    addValued(app, "--every", "write every K-th frame", count(1, o.every));
    addValued(app, "--point-light", "on or off", onOff(o.pointLight));
    addValued(app, "--normal-mapping", "on or off", onOff(o.normalMapping));
    addValued(app, "--profile-frames", "frames timed pass by pass", count(0, o.profileFrames));
    addValued(app, "--warmup", "untimed frames before the timed ones", count(0, o.warmup));
    addValued(app, "--csv", "one row per frame into FILE", nonEmpty(o.csvFile));
    addValued(app, "--json", "the summary into FILE", nonEmpty(o.jsonFile));
    addValued(app, "--ref", "compare the last frame with IMAGE", nonEmpty(o.refImage));
    // Marks the option as given even when the value is then refused, which does no harm because
    // the refusal ends the parse.
    addValued(app, "--ref-threshold", "largest share of differing pixels", [&](const std::string& value) {
        thresholdGiven = true;
        return parseFraction(value.c_str(), o.refThreshold);
    });
    addValued(app, "--video", "render the flight into this MP4", nonEmpty(o.videoFile));
    // parseInt alone would let through up to 1000000, so the limit of 240 is checked on the stored
    // value.
    addValued(app, "--fps", "video frames a second",
        [&o](const std::string& value) { return parseInt(value.c_str(), 1, o.fps) && o.fps <= 240; });
    addValued(app, "--add", addHelp, [&o](const std::string& value) {
        o.addFiles.push_back(value);
        return !value.empty();
    });
    addValued(app, "--add-at-frame", "open the --add files at this frame", count(2, o.addAtFrame));
    addValued(app, "--passes", passesHelp, nonEmpty(o.passesDir));
    // The name is parsed here only to refuse an unknown view early, with parseDebugView's own
    // message; the options keep the text, not the parsed view.
    addValued(app, "--view", viewHelp, [&o](const std::string& value) {
        DebugView view = DebugView::Final;
        std::string error;
        if (!parseDebugView(value, view, error))
            throw BadValue {error};
        o.viewName = value;
        return true;
    });
    addValued(app, "--settings", settingsHelp, nonEmpty(o.settingsFile));
    // Each assignment is checked alone, as a list of one, and kept as text in the order given.
    addValued(app, "--set", setHelp, [&o](const std::string& value) {
        std::string refusal;
        if (!checkSettingAssignments({value}, refusal))
            throw BadValue {refusal};
        o.settingAssignments.push_back(value);
        return true;
    });
    addValued(app, "--compare", compareHelp, [&o](const std::string& value) {
        // Read as the run will read it, into a split view of its own that nothing draws.
        std::string refusal;
        // Starts from default settings and a default debug view, so the check does not depend on
        // any --set or --view around it.
        SplitView trial;
        if (!comparisonSplit(TechniqueSettings(), DebugChoice(), {value}, applySettingAssignment, trial, refusal))
            throw BadValue {refusal};
        o.compareAssignments.push_back(value);
        return true;
    });

    // ArgumentMismatch derives from CLI::ParseError, so its handler has to come before the general
    // one.
    try {
        app.parse(argc, argv);
    } catch (const HelpAsked&) {
        result.help = true;
        return result;
    } catch (const BadValue& bad) {
        result.error = bad.message;
        return result;
    } catch (const CLI::ArgumentMismatch& mismatch) {
        // Only a value missing at the end gets here: every option takes the word after it.
        const std::string what = mismatch.what();
        // CLI11's message begins with the option's name and a colon; cutting there turns a final
        // "--frames" without a value into "bad value for --frames: missing".
        result.error = "bad value for " + what.substr(0, what.find(':')) + ": missing";
        return result;
    } catch (const CLI::ParseError& error) {
        result.error = error.what();
        return result;
    }
    // Unknown words come before conflicts, and only the first is named. When there are none,
    // conflictOf's empty string leaves `error` empty, which marks success.
    const std::vector<std::string> unknown = app.remaining();
    if (!unknown.empty())
        result.error = "unknown option: " + unknown.front();
    else
        result.error = conflictOf(o, thresholdGiven);
    return result;
}

// The order of the checks sets the priority: help, then an error, then the list of settings. So
// --list-settings next to an unknown option ends with status 2 and prints no list.
int answerBeforeRun(const CaptureParse& parsed, std::ostream& out, std::ostream& err)
{
    if (parsed.help) {
        out << captureUsage() << std::flush;
        return 0;
    }
    if (!parsed.error.empty()) {
        err << parsed.error << '\n' << captureUsage() << std::flush;
        return 2;
    }
    if (parsed.options.listSettings) {
        out << techniqueSettingListing() << std::flush;
        return 0;
    }
    // Not an exit status: 0 already means that the answer was printed and the tool is done.
    return -1;
}
