/*
 * Works out the frame count, the temporary name and the encoder's command line from plain values,
 * with no side effects. VideoEncoder takes the last two from here.
 */
#include "VideoPlan.h"

#include <cmath>

namespace video {

int frameCount(double firstTime, double lastTime, int fps)
{
    const double duration = lastTime - firstTime;
    if (!std::isfinite(duration) || fps <= 0 || duration > maxFlightSeconds)
        return 0;
    if (duration <= 0.0)
        return 1;
    // A duration that is a whole number of steps up to rounding gets no extra frame.
    const double steps = duration * fps;
    // 10 s at 30 fps is 300 steps and 301 frames; 10.01 s is 300.3 steps, rounded up to 301, so
    // 302 frames.
    return static_cast<int>(std::ceil(steps - 1e-6)) + 1;
}

std::string temporaryPath(const std::string& outputPath)
{
    return outputPath + ".partial";
}

std::vector<std::string> encoderArguments(int width, int height, int fps, const std::string& outputPath)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::vector<std::string> arguments = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
        "-pixel_format", "rgb24", "-video_size", size, "-framerate", std::to_string(fps), "-i", "pipe:0"};
    if (width % 2 != 0 || height % 2 != 0)
        arguments.insert(arguments.end(), {"-vf", "crop=trunc(iw/2)*2:trunc(ih/2)*2:0:0"});
    // The format is named outright because the temporary name ends in ".partial", which does not
    // tell ffmpeg to write MP4.
    arguments.insert(arguments.end(),
        {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4", outputPath});
    return arguments;
}

} // namespace video
