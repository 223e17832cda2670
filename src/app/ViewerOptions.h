#pragma once

#include <ostream>
#include <string>
#include <vector>

// The viewer's command line: eldvarra [FILE ...]. GL-free, so it is read and answered before a
// window opens.
struct ViewerOptions {
    std::vector<std::string> files; // model files to open in the town, in the order given
    std::vector<std::string> settingAssignments; // --set NAME=VALUE, in the order given
    std::string settingsFile; // --settings FILE: technique settings read before the --set ones; empty: none
    bool help = false;
    bool version = false;
    std::string error; // empty when the command line was understood
};

ViewerOptions parseViewerOptions(int argc, const char* const* argv);
std::string viewerUsage();
// "eldvarra" and the version the build was made from.
std::string viewerVersionLine();

// What the command line settles without a window: the usage or the version on standard output
// (status 0), or the error and the usage on standard error (status 2). -1 when the viewer is to
// start.
int answerWithoutWindow(const ViewerOptions& options, std::ostream& out, std::ostream& err);
