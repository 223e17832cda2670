/*
 * Applies the perspective divide and maps the result to pixels.
 */
#include "ui/ScreenProjection.h"

std::optional<glm::vec2> projectToWindow(const glm::mat4& viewProjection, const glm::vec3& point, float width,
    float height)
{
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    // Written negated so that a NaN w is rejected as well.
    if (!(clip.w > 0.0f))
        return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height);
}
