// Feeds arbitrary bytes to the camera-path reader as the content of a path file, as the camera
// reads it, then plays the poses that were accepted. The same bytes also go through the file
// reading with a small limit, to hold the limit and the byte-order mark to their promises.
#include "FuzzCheck.h"
#include "camera/Camera.h"
#include "camera/CameraPath.h"
#include "common/InputFile.h"
#include "common/LineReports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

size_t lineCount(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// A file of these bytes, read with a limit that many inputs pass and many exceed.
void checkTheFileReading(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("path", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return;
    constexpr size_t limit = 512;
    const InputFile file = readInputFile(path, limit);
    if (size > limit) {
        FUZZ_REQUIRE(file.status == InputFile::Status::Refused && file.text.empty());
        return;
    }
    FUZZ_REQUIRE(file.read());
    std::string expected(reinterpret_cast<const char*>(data), size);
    stripByteOrderMark(expected);
    FUZZ_REQUIRE(file.text == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkTheFileReading(data, size);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream reported;
    LineReports reports(reported, "path.txt");
    Camera camera(0.785398f, 1.0f, 0.1f, 1000.0f);
    camera.poses = parseCameraPath(text, reports);
    reports.finish();
    // Bad lines: the first twenty one by one, then one line with the count of the rest.
    FUZZ_REQUIRE(lineCount(reported.str()) == std::min<size_t>(reports.count(), LineReports::shownLines + 1));
    FUZZ_REQUIRE(camera.poses.size() + reports.count() <= lineCount(text) + 1);
    for (const CameraPose& pose : camera.poses) {
        FUZZ_REQUIRE(std::isfinite(pose.time) && finite(pose.position));
        FUZZ_REQUIRE(std::isfinite(pose.yaw) && std::isfinite(pose.pitch) && std::isfinite(pose.fov));
        // What the recorder writes, the reader reads back.
        std::ostringstream written;
        writeCameraPose(written, pose);
        std::string line = written.str();
        FUZZ_REQUIRE(!line.empty() && line.back() == '\n');
        line.pop_back();
        CameraPose reread;
        FUZZ_REQUIRE(parseCameraPose(line, reread));
    }
    if (camera.poses.size() > 256)
        camera.poses.resize(256);
    if (camera.poses.empty())
        return 0;

    // Playback at a spread of clock values, including ones far beyond the last sample.
    camera.startPlayback(0.0f);
    const float span = camera.poses.back().time - camera.poses.front().time;
    const float times[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f, std::fabs(span) * 0.5f, std::fabs(span), 1.0e6f};
    for (float now : times) {
        if (!camera.updatePlayback(now))
            break;
        FUZZ_REQUIRE(camera.playbackIndex < camera.poses.size());
        (void)camera.getViewMatrix();
        (void)camera.getProjectionMatrix();
    }
    return 0;
}
