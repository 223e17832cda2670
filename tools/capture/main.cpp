// eldvarra-capture: renders the viewer's scene in a hidden window with a fixed time step,
// writes frames as PNG and prints timing figures as "name: value" lines, or renders a recorded
// flight to a video.
#include "CaptureOptions.h"
#include "CaptureRun.h"
#include "FlightVideo.h"
#include "common/AllocatorPolicy.h"
#include "common/Console.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    applyAllocatorPolicy();
    const CaptureParse parsed = parseCaptureOptions(argc, argv);
    const int answered = answerBeforeRun(parsed, std::cout, std::cerr);
    if (answered >= 0)
        return answered;
    const CaptureOptions& options = parsed.options;
    if (!options.videoFile.empty())
        return renderFlightVideo(options);
    if (!options.outDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.outDir, error);
        if (error) {
            errLine("cannot create ", options.outDir, ": ", error.message());
            return 2;
        }
    }
    return runCapture(options);
}
