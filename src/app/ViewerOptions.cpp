/*
 * Parses the viewer's command line into ViewerOptions and answers the cases that need no window.
 * Parsing and the usage text each build a fresh ViewerCommandLine. Parsing prints nothing: it
 * records help, version or an error in the options, and answerWithoutWindow turns that record into
 * output and an exit status, or -1 to go on.
 */
#include "app/ViewerOptions.h"

#include "app/TechniqueSettingsStart.h"

#include <CLI/CLI.hpp>

#ifndef ELDVARRA_VERSION
#error "ELDVARRA_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

// One parser for both the parse and the usage, so the usage always lists what is understood.
struct ViewerCommandLine {
    // The parser keeps references into options and writes through them, so the two must live
    // together in one object.
    CLI::App app {"Eldvarra: a small town in OpenGL 4.5; opens model files of your own in it.", "eldvarra"};
    ViewerOptions options;

    ViewerCommandLine()
    {
        app.add_option("FILE", options.files, "model file to open in the town (any format Assimp reads)")
            ->type_name("");
        // One word each time, so that a file named after it is still a file.
        app.add_option("--set", options.settingAssignments,
               "set a technique setting (repeatable, after the --settings file; eldvarra-capture\n"
               "--list-settings lists them)")
            ->type_name("NAME=VALUE")
            ->allow_extra_args(false);
        // A CLI11 check returns its refusal as text; an empty text accepts the value.
        app.add_option("--settings", options.settingsFile, "read technique settings from this JSON file")
            ->type_name("FILE")
            ->check([](const std::string& value) { return value.empty() ? "an empty name names no file" : ""; });
        app.set_help_flag("-h,--help", "print this help and exit");
        app.set_version_flag("--version", viewerVersionLine(), "print the version and exit");
    }
};

} // namespace

std::string viewerVersionLine()
{
    return std::string("eldvarra ") + ELDVARRA_VERSION;
}

std::string viewerUsage()
{
    return ViewerCommandLine().app.help();
}

ViewerOptions parseViewerOptions(int argc, const char* const* argv)
{
    ViewerCommandLine line;
    try {
        // CLI11 signals help and version with exceptions derived from ParseError, so their
        // handlers must come before the general one, or -h would be recorded as an error.
        line.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        line.options.help = true;
    } catch (const CLI::CallForVersion&) {
        line.options.version = true;
    } catch (const CLI::ParseError& error) {
        line.options.error = error.what();
    }
    std::string refusal;
    // Assignments are tried only after a clean parse, so -h still gets its answer beside a bad
    // --set, and a parse error is not overwritten.
    if (line.options.error.empty() && !line.options.help && !line.options.version
        && !checkSettingAssignments(line.options.settingAssignments, refusal))
        line.options.error = refusal;
    return line.options;
}

int answerWithoutWindow(const ViewerOptions& options, std::ostream& out, std::ostream& err)
{
    if (!options.error.empty()) {
        err << options.error << '\n' << viewerUsage() << std::flush;
        return 2;
    }
    if (options.help) {
        out << viewerUsage() << std::flush;
        return 0;
    }
    if (options.version) {
        out << viewerVersionLine() << std::endl;
        return 0;
    }
    return -1;
}
