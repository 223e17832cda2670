#pragma once

#include <ostream>
#include <string>
#include <vector>

// Command line of eldvarra-capture.
struct CaptureOptions {
    int width = 800;
    int height = 800;
    int frames = 300;
    double step = 1.0 / 60.0;  // seconds of scene time per frame
    std::string pathFile;      // recorded camera path to fly; empty: stay at the start
    std::string outDir;        // where PNG frames go; empty: write none
    int every = 0;             // write every K-th frame; 0: only the last one
    bool wireframe = false;
    bool pointLight = true;
    bool normalMapping = true;
    bool baseline = false;     // clear and swap only
    int profileFrames = 60;    // extra frames timed pass by pass (20 swung by a third between runs)
    int warmup = 10;           // frames drawn after the first and before the timed ones, not counted
    std::string csvFile;       // one row per timed and profiled frame; empty: none
    std::string jsonFile;      // the summary as one JSON object; empty: none
    std::string refImage;      // compare the last frame with this image; empty: no comparison
    double refThreshold = 0.01; // largest share of pixels that may differ from the reference
    std::string videoFile;     // render the flight of pathFile to this MP4 instead; empty: no video
    int fps = 30;              // video frames a second (the step is 1/fps)
    std::vector<std::string> addFiles; // model files placed in the town before the first frame
    int addAtFrame = 0;        // open addFiles at this frame instead, while frames go on; 0: before
    std::string passesDir;     // where one frame's images go pass by pass; empty: none
    std::string viewName;      // debug view to draw with; empty: the final image
    bool toneMapping = false;  // the PBR Neutral curve on opened models' light
    std::vector<std::string> settingAssignments; // --set NAME=VALUE, in the order given
    std::string settingsFile;  // --settings FILE: technique settings read before the --set ones; empty: none
    std::vector<std::string> compareAssignments; // --compare NAME=VALUE or view=VIEW: the split view's right part
    bool listSettings = false; // --list-settings: print every technique setting and exit
};

// The exit status of a run that drew and wrote everything but could not open a file of --add: a
// script sees it although the frames are there.
constexpr int addRefusedStatus = 7;

struct CaptureParse {
    CaptureOptions options;
    std::string error; // empty when the command line was understood
    bool help = false;
};

CaptureParse parseCaptureOptions(int argc, const char* const* argv);
const char* captureUsage();
// What the command line settles before anything is drawn: the usage on standard output
// (status 0), or the error and the usage on standard error (status 2). -1 when the run goes on.
int answerBeforeRun(const CaptureParse& parsed, std::ostream& out, std::ostream& err);
