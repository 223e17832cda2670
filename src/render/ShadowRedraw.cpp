#include "render/ShadowRedraw.h"

#include <algorithm>

namespace shadow {

bool ShadowViews::operator==(const ShadowViews& other) const
{
    return lightSpace == other.lightSpace && faces == other.faces && lampPosition == other.lampPosition
        && farPlane == other.farPlane && directionalSize == other.directionalSize && cubeSize == other.cubeSize
        && directionalTarget == other.directionalTarget && cubeTarget == other.cubeTarget
        && directionalProgram == other.directionalProgram && cubeProgram == other.cubeProgram && lines == other.lines;
}

bool MapRedraw::anything() const
{
    if (whole)
        return true;
    for (const TexelRect& region : regions)
        if (!region.empty())
            return true;
    return false;
}

bool ShadowRedraw::sameDraw(const Remembered& before, const CasterState& now)
{
    if (before.model != now.model || before.modelMatrix != now.modelMatrix || before.skinned != (now.bones != nullptr))
        return false;
    return now.bones == nullptr || before.bones == *now.bones;
}

void ShadowRedraw::locate(Remembered& object, const ShadowViews& views, const CasterState& now)
{
    object.model = now.model;
    object.modelMatrix = now.modelMatrix;
    object.skinned = now.bones != nullptr;
    if (now.bones)
        object.bones = *now.bones;
    else
        object.bones.clear();
    object.sunRect = TexelRect {};
    object.lampRects.fill(TexelRect {});
    if (now.model == nullptr) {
        object.bounded = true;
        return;
    }
    Box world;
    object.bounded = now.bounds != nullptr && worldBounds(*now.bounds, now.modelMatrix, now.bones, world);
    if (!object.bounded) {
        // Unknown whereabouts reach everywhere, so the object overlaps every region.
        object.sunRect = wholeImage(views.directionalSize);
        object.lampRects.fill(wholeImage(views.cubeSize));
        return;
    }
    object.sunRect = projectBox(views.lightSpace, world, views.directionalSize, regionMargin);
    for (int face = 0; face < cubeFaces; ++face)
        object.lampRects[static_cast<size_t>(face)]
            = projectBox(views.faces[static_cast<size_t>(face)], world, views.cubeSize, regionMargin);
}

void ShadowRedraw::plan(const ShadowViews& views, const std::vector<CasterState>& now)
{
    // Objects appended to the list (a model just opened) are regions like moved ones: they
    // come from nowhere, so only where they land changes. A shorter list has lost objects
    // from anywhere in it, and every later place now names another object.
    const bool whole = !remembered || views != lastViews || now.size() < objects.size();
    const size_t known = whole ? 0 : objects.size();
    if (objects.size() != now.size())
        objects.resize(now.size());
    for (size_t i = known; i < objects.size() && !whole; ++i)
        objects[i] = Remembered {};

    std::vector<TexelRect> sunRegions;
    std::array<TexelRect, cubeFaces> lampRegions {};
    bool unbounded = false;
    for (size_t i = 0; i < now.size(); ++i) {
        Remembered& object = objects[i];
        if (!whole && sameDraw(object, now[i]))
            continue;
        // Where it was and where it is now both change.
        const bool wasBounded = object.bounded || i >= known;
        const TexelRect sunBefore = object.sunRect;
        const std::array<TexelRect, cubeFaces> lampBefore = object.lampRects;
        locate(object, views, now[i]);
        if (whole)
            continue;
        unbounded = unbounded || !wasBounded || !object.bounded;
        sunRegions.push_back(sunBefore);
        sunRegions.push_back(object.sunRect);
        for (size_t face = 0; face < cubeFaces; ++face)
            lampRegions[face] = unite(lampRegions[face], unite(lampBefore[face], object.lampRects[face]));
    }
    remembered = true;
    lastViews = views;

    sun = MapRedraw {};
    lamp = MapRedraw {};
    if (whole || unbounded) {
        sun.whole = true;
        lamp.whole = true;
        sun.regions.push_back(wholeImage(views.directionalSize));
        lamp.regions.assign(cubeFaces, wholeImage(views.cubeSize));
        // Every caster whose box reaches into a map's volume; one wholly outside it (beyond the
        // lamp's reach, outside the sun's box) draws nothing there.
        for (size_t i = 0; i < now.size(); ++i) {
            if (!now[i].model)
                continue;
            if (!objects[i].sunRect.empty())
                sun.casters.push_back(i);
            if (std::any_of(objects[i].lampRects.begin(), objects[i].lampRects.end(),
                    [](const TexelRect& rect) { return !rect.empty(); }))
                lamp.casters.push_back(i);
        }
        return;
    }

    mergeOverlapping(sunRegions);
    sun.regions = sunRegions;
    lamp.regions.assign(lampRegions.begin(), lampRegions.end());
    for (size_t i = 0; i < now.size(); ++i) {
        if (!now[i].model)
            continue;
        bool reachesSun = false;
        for (const TexelRect& region : sun.regions)
            reachesSun = reachesSun || overlaps(objects[i].sunRect, region);
        bool reachesLamp = false;
        for (size_t face = 0; face < cubeFaces; ++face)
            reachesLamp = reachesLamp || overlaps(objects[i].lampRects[face], lamp.regions[face]);
        if (reachesSun)
            sun.casters.push_back(i);
        if (reachesLamp)
            lamp.casters.push_back(i);
    }
}

} // namespace shadow
