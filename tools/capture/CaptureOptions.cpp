#include "CaptureOptions.h"

#include "VideoPlan.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool parseInt(const char* text, int minimum, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < minimum || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool parsePositiveDouble(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(parsed > 0.0) || parsed > 10.0)
        return false;
    value = parsed;
    return true;
}

bool parseFraction(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(parsed >= 0.0 && parsed <= 1.0))
        return false;
    value = parsed;
    return true;
}

bool parseSize(const char* text, int& width, int& height)
{
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr)
        return false;
    const std::string widthText(text, cross);
    return parseInt(widthText.c_str(), 1, width) && parseInt(cross + 1, 1, height) && width <= 8192 && height <= 8192;
}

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

} // namespace

const char* captureUsage()
{
    return "usage: eldvarra-capture [--size WxH] [--frames N] [--step SECONDS] [--path FILE] [--out DIR]\n"
           "                        [--every K] [--wireframe] [--point-light on|off] [--normal-mapping on|off]\n"
           "                        [--baseline] [--profile-frames N] [--warmup N] [--csv FILE] [--json FILE]\n"
           "                        [--ref IMAGE [--ref-threshold T]]\n"
           "           --ref: the last frame differs when more than the fraction T (0 to 1, default 0.01)\n"
           "           of its pixels differ from IMAGE by more than 8 levels in a channel; status 4 then,\n"
           "           5 when IMAGE cannot be read or has another size, 6 when a figures file cannot\n"
           "           be written\n"
           "       eldvarra-capture --path FLIGHT --video OUT.mp4 [--fps N] [--size WxH] [switches]\n"
           "           renders the flight from its first to its last time stamp at a step of 1/fps\n"
           "           (default 30) into an H.264 MP4 (ffmpeg)\n"
           "       eldvarra-capture --passes DIR [--size WxH] [--path FLIGHT] [--warmup N] [switches]\n"
           "           writes the first frame pass by pass into DIR: the shadow maps as grey images,\n"
           "           the window after the lit objects, the terrain and the sky, and passes.txt with\n"
           "           each pass's time, draws and triangles\n";
}

CaptureParse parseCaptureOptions(int argc, const char* const* argv)
{
    CaptureParse result;
    CaptureOptions& o = result.options;
    bool thresholdGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        bool usesValue = true;
        if (flag == "--help" || flag == "-h") {
            result.help = true;
            return result;
        } else if (flag == "--wireframe") {
            o.wireframe = true;
            usesValue = false;
        } else if (flag == "--baseline") {
            o.baseline = true;
            usesValue = false;
        } else if (!hasValue) {
            ok = false;
        } else if (flag == "--size") {
            ok = parseSize(value, o.width, o.height);
        } else if (flag == "--frames") {
            ok = parseInt(value, 1, o.frames);
        } else if (flag == "--step") {
            ok = parsePositiveDouble(value, o.step);
        } else if (flag == "--path") {
            o.pathFile = value;
        } else if (flag == "--out") {
            o.outDir = value;
        } else if (flag == "--every") {
            ok = parseInt(value, 1, o.every);
        } else if (flag == "--point-light") {
            ok = parseSwitch(value, o.pointLight);
        } else if (flag == "--normal-mapping") {
            ok = parseSwitch(value, o.normalMapping);
        } else if (flag == "--profile-frames") {
            ok = parseInt(value, 0, o.profileFrames);
        } else if (flag == "--warmup") {
            ok = parseInt(value, 0, o.warmup);
        } else if (flag == "--csv") {
            o.csvFile = value;
            ok = !o.csvFile.empty();
        } else if (flag == "--json") {
            o.jsonFile = value;
            ok = !o.jsonFile.empty();
        } else if (flag == "--ref") {
            o.refImage = value;
            ok = !o.refImage.empty();
        } else if (flag == "--ref-threshold") {
            ok = parseFraction(value, o.refThreshold);
            thresholdGiven = true;
        } else if (flag == "--video") {
            o.videoFile = value;
            ok = !o.videoFile.empty();
        } else if (flag == "--passes") {
            o.passesDir = value;
            ok = !o.passesDir.empty();
        } else if (flag == "--fps") {
            ok = parseInt(value, 1, o.fps) && o.fps <= 240;
        } else {
            result.error = "unknown option: " + flag;
            return result;
        }
        if (!ok) {
            result.error = "bad value for " + flag + (hasValue ? std::string(": ") + value : std::string(": missing"));
            return result;
        }
        if (usesValue)
            ++i;
    }
    if (!o.passesDir.empty() && (!o.videoFile.empty() || o.baseline))
        result.error = "--passes takes one frame of the scene apart: not with --video or --baseline";
    else if (!o.videoFile.empty() && o.pathFile.empty())
        result.error = "--video needs a flight to render: --path FILE";
    else if (!o.videoFile.empty() && o.baseline)
        result.error = "--video and --baseline cannot go together";
    else if (!o.videoFile.empty() && !o.refImage.empty())
        result.error = "--video and --ref cannot go together";
    else if (!o.videoFile.empty() && (!o.csvFile.empty() || !o.jsonFile.empty()))
        result.error = "--video writes no figures: --csv and --json time frames, not a video";
    else if (o.baseline && !o.refImage.empty())
        result.error = "--baseline and --ref cannot go together: the baseline draws no scene to compare";
    else if (thresholdGiven && o.refImage.empty())
        result.error = "--ref-threshold needs a reference: --ref IMAGE";
    else if (!o.csvFile.empty() && o.csvFile == o.jsonFile)
        result.error = "--csv and --json name the same file: " + o.csvFile;
    else if (!o.videoFile.empty() && (o.width < video::minSide || o.height < video::minSide))
        result.error = "--video needs a size of at least " + std::to_string(video::minSide) + "x" +
            std::to_string(video::minSide) + ": " + std::to_string(o.width) + "x" + std::to_string(o.height);
    return result;
}
