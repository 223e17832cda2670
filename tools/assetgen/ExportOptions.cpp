/*
 * Converts design-space vectors to the file's scale, axes and v direction, and formats floats as
 * text.
 */
#include "ExportOptions.h"

#include <cstdio>

namespace assetgen {

glm::vec3 exportPosition(const glm::vec3& p, const ExportOptions& o)
{
    const glm::vec3 s = p / o.placementScale;
    // Turns by +90 degrees about x: 0, 1, 0 becomes 0, 0, 1.
    return o.zUp ? glm::vec3(s.x, -s.z, s.y) : s;
}

glm::vec3 exportDirection(const glm::vec3& n, const ExportOptions& o)
{
    return o.zUp ? glm::vec3(n.x, -n.z, n.y) : n;
}

glm::vec2 exportUv(const glm::vec2& uv, const ExportOptions& o)
{
    return o.flipV ? glm::vec2(uv.x, 1.0f - uv.y) : uv;
}

std::string formatNumber(float value)
{
    if (value == 0.0f) return "0"; // also folds -0
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text(buffer);
    // snprintf follows the locale, which may use a decimal comma.
    for (char& c : text)
        if (c == ',') c = '.';
    return text;
}

} // namespace assetgen
