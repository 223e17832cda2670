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
// ...side by side across the view, this far apart centre to centre...
constexpr float rowSpacing = 5.0f;
// ...in rows this far behind one another, each as wide as the view is there.
constexpr float rowDepth = 5.0f;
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
// and turned yawDegrees about +y, whose box is centred above ground point (x, z) and whose
// lowest point touches the ground there.
glm::vec3 standingPosition(const glm::vec3& boundsMin, const glm::vec3& boundsMax, float scale,
    const glm::vec2& groundPoint, const HeightQuery& height, float yawDegrees = 0.0f);

// The turn about +y, in degrees, that makes a model's front (+z) face the eye from ground point
// (x, z): seen from above, +z then points at the eye. 0 when the eye stands right above it.
float facingYaw(const glm::vec2& groundPoint, const glm::vec3& eye);

// A model whose box is at most this share of its largest side across x is a panel facing +x.
constexpr float flatShare = 0.01f;

// The turn that shows a model of these bounds its broad side to the eye: facingYaw, except for
// a panel flat across x (a sign or a polygon drawn in the yz plane, which would be seen edge-on
// from its +z), whose lit side is turned to the eye instead: +x, or -x when the x parts of its
// normals add up below zero (normalSumX), since its back is culled.
float broadSideYaw(const glm::vec2& groundPoint, const glm::vec3& eye, const glm::vec3& boundsMin,
    const glm::vec3& boundsMax, float normalSumX = 0.0f);

// The ground point (x, z) of the slot-th file opened at start (0 first): rows across the view,
// the first startDistance ahead of eye along the level part of front and each next rowDepth
// farther; a row holds as many as fit whole inside the view's width there (halfWidthTangent is
// the tangent of half the horizontal field of view), at least one, centred on the view's line,
// first slot leftmost. Slots fill the first row, then the next.
glm::vec2 startSlot(std::size_t slot, const glm::vec3& eye, const glm::vec3& front, float halfWidthTangent);
// How many slots the row-th row holds.
std::size_t slotsInRow(std::size_t row, float halfWidthTangent);

// Where a file dropped on the window goes: the first point where the ray from eye along front
// meets the ground, when it does within dropReach; else dropFallback ahead along the level
// part of front (straight up or down: ahead of the eye itself).
glm::vec2 dropPoint(const glm::vec3& eye, const glm::vec3& front, const HeightQuery& height);

// The object name of a file: its name with blanks made underscores (a layout line is split at
// blanks), then "#2", "#3", ... after it while the name is taken.
std::string uniqueName(const std::string& fileName, const std::vector<std::string>& taken);

} // namespace placement
