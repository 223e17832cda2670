/*
 * Drives one recording at a time through the partial-file functions: start opens the file, append
 * adds a line for each pose, and finish either commits or discards it. Two members carry the state
 * between calls: fd is -1 while nothing is being recorded, and a non-empty failure blocks further
 * writes and makes finish discard the file.
 */
#include "camera/CameraPathRecorder.h"

#include "camera/CameraPath.h"
#include "common/AtomicFile.h"
#include "common/Console.h"

#include <sstream>
#include <sys/stat.h>

CameraPathRecorder::~CameraPathRecorder()
{
    finish();
}

bool CameraPathRecorder::start(const std::string& target)
{
    finish();
    // Set only after finish, which still needs the old path to commit or discard the earlier
    // recording.
    path = target;
    failure.clear();
    // A folder under the path's name would refuse the rename only when the recording ends,
    // after the flight it took; say so before the flight instead.
    struct stat info {};
    std::string error;
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        errLine("Failed to create camera path file: ", path);
        return false;
    }
    fd = openPartialFile(path, error);
    if (fd < 0) {
        errLine("Failed to create camera path file: ", path);
        return false;
    }
    return true;
}

void CameraPathRecorder::append(const CameraPose& pose)
{
    if (fd < 0 || failed())
        return;
    std::ostringstream line;
    writeCameraPose(line, pose);
    const std::string text = line.str();
    std::string error;
    if (!writeAllBytes(fd, text.data(), text.size(), error)) {
        failure = error;
        reportFailure();
    }
}

bool CameraPathRecorder::finish()
{
    if (fd < 0)
        return true;
    const int file = fd;
    // Cleared first because commit and discard both close the descriptor; a later finish, such as
    // the destructor's, then returns early.
    fd = -1;
    if (failed()) {
        discardPartialFile(file, path);
        reportFailure();
        return false;
    }
    std::string error;
    if (!commitPartialFile(file, path, error)) {
        failure = error;
        reportFailure();
        return false;
    }
    return true;
}

void CameraPathRecorder::reportFailure() const
{
    errLine("Failed to write camera path file: ", path, ": ", failure);
}
