// Feeds arbitrary bytes to the camera-path reader as the content of a path file, line by
// line as the camera reads it, then plays the poses that were accepted.
#include "FuzzCheck.h"
#include "camera/Camera.h"
#include "camera/CameraPath.h"

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Camera camera(0.785398f, 1.0f, 0.1f, 1000.0f);
    std::string line;
    while (std::getline(in, line)) {
        line = withoutCarriageReturn(line);
        CameraPose pose;
        if (!parseCameraPose(line, pose))
            continue;
        FUZZ_REQUIRE(std::isfinite(pose.time) && finite(pose.position));
        FUZZ_REQUIRE(std::isfinite(pose.yaw) && std::isfinite(pose.pitch) && std::isfinite(pose.fov));
        // What the recorder writes, the reader reads back.
        std::ostringstream written;
        writeCameraPose(written, pose);
        std::string text = written.str();
        FUZZ_REQUIRE(!text.empty() && text.back() == '\n');
        text.pop_back();
        CameraPose reread;
        FUZZ_REQUIRE(parseCameraPose(text, reread));
        camera.poses.push_back(pose);
        if (camera.poses.size() >= 256)
            break;
    }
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
