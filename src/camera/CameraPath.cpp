#include "camera/CameraPath.h"

#include "common/LineReports.h"

#include <cmath>
#include <sstream>

bool parseCameraPose(const std::string& line, CameraPose& pose)
{
    std::istringstream in(line);
    float values[7];
    for (float& value : values) {
        // Stream extraction fails on missing text and on out-of-range numbers; "nan" and "inf"
        // are not numbers to it, but guard anyway so no non-finite value reaches the camera.
        if (!(in >> value) || !std::isfinite(value))
            return false;
    }
    for (int axis = 1; axis <= 3; ++axis)
        if (std::fabs(values[axis]) > maxPathCoordinate)
            return false;
    pose.time = values[0];
    pose.position = glm::vec3(values[1], values[2], values[3]);
    pose.yaw = values[4];
    pose.pitch = values[5];
    pose.fov = values[6];
    return true;
}

void writeCameraPose(std::ostream& out, const CameraPose& pose)
{
    out << pose.time << ' ' << pose.position.x << ' ' << pose.position.y << ' ' << pose.position.z << ' '
        << pose.yaw << ' ' << pose.pitch << ' ' << pose.fov << '\n';
}

std::string withoutCarriageReturn(const std::string& line)
{
    if (!line.empty() && line.back() == '\r')
        return line.substr(0, line.size() - 1);
    return line;
}

std::vector<CameraPose> parseCameraPath(const std::string& text, LineReports& reports)
{
    std::vector<CameraPose> poses;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        // Files written on Windows end their lines with "\r\n".
        const std::string line = withoutCarriageReturn(text.substr(begin, end - begin));
        CameraPose pose;
        if (parseCameraPose(line, pose))
            poses.push_back(pose);
        else
            reports.report("Error reading camera pose from line: " + line);
        begin = end + 1;
    }
    return poses;
}
