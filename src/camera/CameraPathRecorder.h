#pragma once

#include "camera/CameraPose.h"

#include <string>

// A camera path being recorded. The poses go to a file beside the path's own (see
// partialPathOf), each written to the system as it comes and checked, and that file takes the
// path's place only when the recording stops cleanly, after it is on the disk. So a full disk, a
// device that refuses writes or a crash never costs the recording the file held before.
// Failures are reported on standard error as they happen (once) and again when the recording
// stops: "Failed to write camera path file: <path>: <reason>". GL-free.
class CameraPathRecorder {
public:
    CameraPathRecorder() = default;
    // A recording still going is finished, so its samples are kept.
    ~CameraPathRecorder();
    CameraPathRecorder(const CameraPathRecorder&) = delete;
    CameraPathRecorder& operator=(const CameraPathRecorder&) = delete;

    // Starts recording for path (a recording still going is finished first). When no file can
    // be written for it, says so on standard error ("Failed to create camera path file: <path>")
    // and returns false; nothing is recorded until the next start.
    bool start(const std::string& path);
    // Named as on the file stream this replaces: whether a recording is going.
    bool is_open() const { return fd >= 0; }
    // Appends one line in the camera path's text form. After a failed write nothing more is
    // written: a file with a hole in it would play back as a jump.
    void append(const CameraPose& pose);
    // Stops the recording: true when the file is now in place with every sample. Nothing
    // happens (and true) when no recording is going.
    bool finish();

    bool failed() const { return !failure.empty(); }

private:
    void reportFailure() const;

    std::string path;
    int fd = -1;
    std::string failure; // the first failed write's reason
};
