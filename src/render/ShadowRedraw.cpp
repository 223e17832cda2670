/*
 * Decides, without touching GL, which texels of the sun's map and the lamp's cube a frame must
 * redraw and which casters to draw there. plan compares each object with the copy kept from the
 * previous call, refreshes that copy and its projected rectangles, and gathers the rectangles of
 * those that changed into regions. Changed views, a shortened list or an unbounded object that
 * changed lead to planWhole instead. Each plan is the basis of the next, so the maps stay right
 * only if every plan is drawn or invalidate is called.
 */
#include "render/ShadowRedraw.h"

#include <algorithm>

namespace shadow {

bool ShadowViews::sameSun(const ShadowViews& other) const
{
    return lightSpace == other.lightSpace && directionalSize == other.directionalSize
        && directionalTarget == other.directionalTarget;
}

bool ShadowViews::sameLamp(const ShadowViews& other) const
{
    return faces == other.faces && lampPosition == other.lampPosition && farPlane == other.farPlane
        && cubeSize == other.cubeSize && cubeTarget == other.cubeTarget;
}

bool ShadowViews::sameForBoth(const ShadowViews& other) const
{
    return directionalProgram == other.directionalProgram && cubeProgram == other.cubeProgram && lines == other.lines;
}

bool ShadowViews::operator==(const ShadowViews& other) const
{
    return sameSun(other) && sameLamp(other) && sameForBoth(other);
}

bool MapRedraw::anything() const
{
    if (whole)
        return true;
    // The cube's plan holds six regions even when nothing moved, so their count tells nothing and
    // each has to be looked at.
    for (const TexelRect& region : regions)
        if (!region.empty())
            return true;
    return false;
}

bool ShadowRedraw::sameDraw(const Remembered& before, const CasterState& now)
{
    if (before.model != now.model || before.modelMatrix != now.modelMatrix || before.skinned != (now.bones != nullptr))
        return false;
    // Bones are compared by value with the copy take made, so a pose rewritten in place in the
    // same vector still counts as a change.
    return now.bones == nullptr || before.bones == *now.bones;
}

void ShadowRedraw::take(Remembered& object, const CasterState& now)
{
    object.model = now.model;
    object.modelMatrix = now.modelMatrix;
    object.skinned = now.bones != nullptr;
    if (now.bones)
        object.bones = *now.bones;
    else
        object.bones.clear();
    object.world = Box();
    if (now.model == nullptr) {
        // Drawing nothing is a known extent: the object gets empty rectangles, so taking its model
        // away redraws only where it was instead of forcing both maps whole.
        object.bounded = true;
        return;
    }
    object.bounded = now.bounds != nullptr && worldBounds(*now.bounds, now.modelMatrix, now.bones, object.world);
}

// Unknown whereabouts reach everywhere, so an unbounded object overlaps every region.
void ShadowRedraw::locateInSun(Remembered& object, const ShadowViews& views)
{
    if (object.model == nullptr)
        object.sunRect = TexelRect {};
    else if (!object.bounded)
        object.sunRect = wholeImage(views.directionalSize);
    else
        object.sunRect = projectBox(views.lightSpace, object.world, views.directionalSize, regionMargin);
}

void ShadowRedraw::locateInCube(Remembered& object, const ShadowViews& views)
{
    for (size_t face = 0; face < cubeFaces; ++face) {
        TexelRect& rect = object.lampRects[face];
        if (object.model == nullptr)
            rect = TexelRect {};
        else if (!object.bounded)
            rect = wholeImage(views.cubeSize);
        else
            rect = projectBox(views.faces[face], object.world, views.cubeSize, regionMargin);
    }
}

// Reads the rectangles in objects, so it may run only once plan's loop has brought them up to date
// for these views.
void ShadowRedraw::planWhole(
    MapRedraw& map, bool sunMap, const ShadowViews& views, const std::vector<CasterState>& now) const
{
    map.whole = true;
    if (sunMap)
        map.regions.push_back(wholeImage(views.directionalSize));
    else
        map.regions.assign(cubeFaces, wholeImage(views.cubeSize));
    // Every caster whose box reaches into the map's volume; one wholly outside it (beyond the
    // lamp's reach, outside the sun's box) draws nothing there.
    for (size_t i = 0; i < now.size(); ++i) {
        if (!now[i].model)
            continue;
        const Remembered& object = objects[i];
        const bool reaches = sunMap ? !object.sunRect.empty()
                                    : std::any_of(object.lampRects.begin(), object.lampRects.end(),
                                        [](const TexelRect& rect) { return !rect.empty(); });
        if (reaches)
            map.casters.push_back(i);
    }
}

void ShadowRedraw::plan(const ShadowViews& views, const std::vector<CasterState>& now, ShadowRedrawPolicy policy)
{
    // Objects appended to the list (a model just opened) are regions like moved ones: they
    // come from nowhere, so only where they land changes. A shorter list has lost objects
    // from anywhere in it, and every later place now names another object.
    const bool both = !remembered || now.size() < objects.size() || !views.sameForBoth(lastViews)
        || policy == ShadowRedrawPolicy::Whole;
    // Each map's own views: a new one moves every caster in that map and in no other.
    const bool sunWhole = both || !views.sameSun(lastViews);
    const bool lampWhole = both || !views.sameLamp(lastViews);
    const size_t known = both ? 0 : objects.size();
    if (objects.size() != now.size())
        objects.resize(now.size());
    for (size_t i = known; i < objects.size() && !both; ++i)
        objects[i] = Remembered {};

    std::vector<TexelRect> sunRegions;
    std::array<TexelRect, cubeFaces> lampRegions {};
    bool unbounded = false;
    for (size_t i = 0; i < now.size(); ++i) {
        Remembered& object = objects[i];
        const bool moved = both || i >= known || !sameDraw(object, now[i]);
        if (!moved && !sunWhole && !lampWhole)
            continue;
        // Where it was and where it is now both change.
        const bool wasBounded = object.bounded || i >= known;
        // Copied before the locate calls below overwrite them.
        const TexelRect sunBefore = object.sunRect;
        const std::array<TexelRect, cubeFaces> lampBefore = object.lampRects;
        if (moved)
            take(object, now[i]);
        if (moved || sunWhole)
            locateInSun(object, views);
        if (moved || lampWhole)
            locateInCube(object, views);
        if (!moved || both)
            continue;
        // A new object starts with bounded false, but wasBounded lets it pass because it was
        // nowhere before. One that changes and was or is unbounded may touch any texel, so both
        // maps go whole; an unbounded one that stays as it was forces nothing.
        unbounded = unbounded || !wasBounded || !object.bounded;
        if (!sunWhole) {
            sunRegions.push_back(sunBefore);
            sunRegions.push_back(object.sunRect);
        }
        // The cube keeps one rectangle per face, so two small moves in opposite corners of a face
        // redraw all that lies between; the sun's rectangles stay apart unless they overlap.
        if (!lampWhole)
            for (size_t face = 0; face < cubeFaces; ++face)
                lampRegions[face] = unite(lampRegions[face], unite(lampBefore[face], object.lampRects[face]));
    }
    remembered = true;
    lastViews = views;

    sun = MapRedraw {};
    lamp = MapRedraw {};
    if (sunWhole || unbounded) {
        planWhole(sun, true, views, now);
    } else {
        // Must come before the casters are picked: squares [0, 10) and [8, 20) on both axes merge
        // into [0, 20), which takes in a caster at [0, 4) x [15, 19) that neither touched.
        mergeOverlapping(sunRegions);
        sun.regions = sunRegions;
        for (size_t i = 0; i < now.size(); ++i) {
            if (!now[i].model)
                continue;
            bool reaches = false;
            // Casters that did not move are tested too, since clearing a region erases their depth
            // there.
            for (const TexelRect& region : sun.regions)
                reaches = reaches || overlaps(objects[i].sunRect, region);
            if (reaches)
                sun.casters.push_back(i);
        }
    }
    if (lampWhole || unbounded) {
        planWhole(lamp, false, views, now);
    } else {
        lamp.regions.assign(lampRegions.begin(), lampRegions.end());
        for (size_t i = 0; i < now.size(); ++i) {
            if (!now[i].model)
                continue;
            bool reaches = false;
            for (size_t face = 0; face < cubeFaces; ++face)
                reaches = reaches || overlaps(objects[i].lampRects[face], lamp.regions[face]);
            // One list serves all six faces: a caster reaching a region on a single face is listed
            // once, and faceRect tells where it lands on each.
            if (reaches)
                lamp.casters.push_back(i);
        }
    }
}

} // namespace shadow
