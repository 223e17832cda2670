#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

// Where a model the user opens goes and how large it is, before it is loaded: no GL, no town,
// only the numbers. A model arrives at any size and with its origin anywhere, so it is scaled
// to a size that reads well among the houses and stood on the ground by its own bounds.
namespace placement {

// The largest side of a placed model, in world units (a house is about 6).
constexpr float placedSize = 4.0f;
// Files opened at start stand this far in front of the camera's start, along its view...
constexpr float startDistance = 12.0f;
// ...side by side across the view, this far apart centre to centre.
constexpr float rowSpacing = 5.0f;
// A dropped file lands where the view's centre meets the ground, when that is this near...
constexpr float dropReach = 50.0f;
// ...and otherwise this far ahead.
constexpr float dropFallback = 8.0f;

// The ground's height at (x, z).
using HeightQuery = std::function<float(float x, float z)>;

// The uniform scale that makes the box's largest side placedSize; 1 for a box without extent
// or with one that is not finite.
float fitScale(const glm::vec3& boundsMin, const glm::vec3& boundsMax);

// The object's position (its origin in the world) for a model of these bounds, scaled by scale
// and not rotated, whose box is centred above ground point (x, z) and whose lowest point
// touches the ground there.
glm::vec3 standingPosition(const glm::vec3& boundsMin, const glm::vec3& boundsMax, float scale,
    const glm::vec2& groundPoint, const HeightQuery& height);

// The ground points (x, z) of count files opened at start: startDistance ahead of eye along
// the level part of front, in a row across the view centred on it, first file leftmost.
std::vector<glm::vec2> startRow(std::size_t count, const glm::vec3& eye, const glm::vec3& front);

// Where a file dropped on the window goes: the first point where the ray from eye along front
// meets the ground, when it does within dropReach; else dropFallback ahead along the level
// part of front (straight up or down: ahead of the eye itself).
glm::vec2 dropPoint(const glm::vec3& eye, const glm::vec3& front, const HeightQuery& height);

// The object name of a file: its name with blanks made underscores (a layout line is split at
// blanks), then "#2", "#3", ... after it while the name is taken.
std::string uniqueName(const std::string& fileName, const std::vector<std::string>& taken);

} // namespace placement
