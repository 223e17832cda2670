/*
 * Describes each technique setting as a row of data, so that code can list, find, compare, copy
 * and reset settings without naming their fields. A row holds pointers to members of
 * TechniqueSettings, and its kind tells which one of the four is set. Small builders fill the
 * rows, the table is made once on first use, and the functions after it switch on the kind to
 * reach the value through the matching pointer.
 */
#include "render/TechniqueSettingTable.h"

namespace {

using Settings = TechniqueSettings;

// The last four values of a row are the member pointers in the order number, choice, colour,
// policy; a builder fills its own and leaves the others null.
TechniqueSettingInfo number(const char* name, float Settings::*field, float minimum, float maximum, const char* meaning)
{
    return {name, SettingKind::Number, minimum, maximum, {}, meaning, field, nullptr, nullptr, nullptr};
}

// The choices must not be empty and should be in ascending order, as the first and last become the
// row's minimum and maximum: {1, 4, 9, 16} gives 1 to 16. The range alone does not make a value
// valid, since 5 lies inside it without being a choice.
TechniqueSettingInfo choice(const char* name, int Settings::*field, std::vector<int> choices, const char* meaning)
{
    const float low = static_cast<float>(choices.front());
    const float high = static_cast<float>(choices.back());
    // The list is moved into the row only after both ends have been read from it.
    return {name, SettingKind::Choice, low, high, std::move(choices), meaning, nullptr, field, nullptr, nullptr};
}

// The range applies to each component separately, so every colour row runs from 0 to 1.
TechniqueSettingInfo colour(const char* name, glm::vec3 Settings::*field, const char* meaning)
{
    return {name, SettingKind::Colour, 0.0f, 1.0f, {}, meaning, nullptr, nullptr, field, nullptr};
}

// The order of the rows is the order in which settings are shown, and the names are what
// findTechniqueSetting matches, so renaming a row makes its old name unknown. The policy row is
// written out in full because no builder covers its kind; its range of 0 to 0 is only a filler.
std::vector<TechniqueSettingInfo> makeTable()
{
    return {
        number("sun.azimuth", &Settings::sunAzimuth, 0.0f, 360.0f,
            "where the sun stands round the horizon, in degrees from +x toward +z"),
        number("sun.elevation", &Settings::sunElevation, 5.0f, 85.0f,
            "how high the sun stands above the horizon, in degrees"),
        colour("sun.color", &Settings::sunColor, "the sun's colour, linear RGB"),
        colour("lamp.color", &Settings::lampColor, "the street lamp's colour, linear RGB"),
        number("lamp.reach", &Settings::lampReach, 5.0f, 200.0f,
            "how far the lamp's light carries before it fades, in world units"),
        number("light.ambient", &Settings::ambient, 0.0f, 1.0f,
            "the light every surface gets from both lights whatever faces it"),
        number("sunShadow.bias", &Settings::sunShadowBias, 0.0f, 4.0f,
            "scale of the depth bias of the sun's shadow on objects (0 none: acne; large: shadows detach)"),
        choice("sunShadow.filter", &Settings::sunShadowFilter, {1, 4, 9, 16},
            "depth comparisons per lookup of the sun's shadow on objects: softer edges for more work"),
        number("sunShadow.groundBias", &Settings::groundShadowBias, 0.0f, 4.0f,
            "scale of the depth bias of the sun's shadow on the ground"),
        choice("sunShadow.groundFilter", &Settings::groundShadowFilter, {1, 4, 9, 16},
            "depth comparisons per lookup of the sun's shadow on the ground"),
        choice("sunShadow.mapSize", &Settings::sunMapSize, {512, 1024, 2048, 4096},
            "side of the sun's shadow map in texels: sharper shadows for more memory and drawing"),
        number("lampShadow.bias", &Settings::lampShadowBias, 0.0f, 4.0f,
            "scale of the depth bias of the lamp's shadow"),
        choice("lampShadow.filter", &Settings::lampShadowFilter, {1, 4, 16},
            "depth comparisons per lookup of the lamp's shadow"),
        choice("lampShadow.mapSize", &Settings::lampMapSize, {128, 256, 512, 1024},
            "side of each face of the lamp's shadow cube in texels"),
        {"shadow.redraw", SettingKind::Policy, 0.0f, 0.0f, {},
            "incremental: redraw only where casters moved; whole: redraw both maps every frame", nullptr, nullptr,
            nullptr, &Settings::shadowRedraw},
        number("terrain.minTessLevel", &Settings::minTessLevel, 0.0f, 64.0f,
            "the least a visible ground patch edge is tessellated to (it never goes below 1)"),
        number("terrain.maxTessLevel", &Settings::maxTessLevel, 1.0f, 64.0f,
            "the most a ground patch edge is tessellated to, near the eye"),
        number("terrain.minDistance", &Settings::minDistance, 0.0f, 500.0f,
            "distance from the eye where the ground's tessellation starts to fade"),
        number("terrain.maxDistance", &Settings::maxDistance, 1.0f, 1000.0f,
            "distance from the eye where the fade reaches its far share"),
        number("terrain.segmentsPerScreenHeight", &Settings::segmentsPerScreenHeight, 5.0f, 160.0f,
            "segments an edge as tall as the screen is cut into: the ground's detail on screen"),
        number("surface.normalStrength", &Settings::normalStrength, 0.0f, 2.0f,
            "how far normal maps bend the shading: 0 flat, 1 as the maps say"),
    };
}

} // namespace

const std::vector<TechniqueSettingInfo>& techniqueSettingTable()
{
    // A function-local static is initialised once, even when threads race to the first call, and
    // is constant afterwards, so references and pointers to its rows stay valid until the
    // program's static objects are destroyed.
    static const std::vector<TechniqueSettingInfo> table = makeTable();
    return table;
}

const TechniqueSettingInfo* findTechniqueSetting(const std::string& name)
{
    // A linear search by exact text, case included: "sun.color" is found, "Sun.Color" is not. The
    // pointer returned leads into the shared table, so the caller must not delete it.
    for (const TechniqueSettingInfo& info : techniqueSettingTable())
        if (name == info.name)
            return &info;
    return nullptr;
}

// The kind must agree with the pointer that is set, because reading through a null member pointer
// is undefined. A new kind needs a case here and in copySettingValue.
bool sameSettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& a, const TechniqueSettings& b)
{
    switch (info.kind) {
    case SettingKind::Number:
        // Floats are compared exactly, without a tolerance, so the smallest change counts as a
        // different value.
        return a.*info.number == b.*info.number;
    case SettingKind::Choice:
        return a.*info.choice == b.*info.choice;
    case SettingKind::Colour:
        return a.*info.colour == b.*info.colour;
    case SettingKind::Policy:
        return a.*info.policy == b.*info.policy;
    }
    // Reached only when kind holds none of the listed values; the setting then counts as
    // unchanged.
    return true;
}

// Writes one field of the target and leaves the rest alone. The value is not checked against the
// row's range or choices, so the source has to hold a valid one already.
void copySettingValue(const TechniqueSettingInfo& info, const TechniqueSettings& from, TechniqueSettings& to)
{
    switch (info.kind) {
    case SettingKind::Number:
        to.*info.number = from.*info.number;
        break;
    case SettingKind::Choice:
        to.*info.choice = from.*info.choice;
        break;
    case SettingKind::Colour:
        to.*info.colour = from.*info.colour;
        break;
    case SettingKind::Policy:
        to.*info.policy = from.*info.policy;
        break;
    }
}

bool isAtDefault(const TechniqueSettingInfo& info, const TechniqueSettings& settings)
{
    // Defaults come from a freshly made TechniqueSettings rather than from the table, so changing
    // a default there needs no edit to the rows.
    return sameSettingValue(info, settings, TechniqueSettings());
}

void resetToDefault(const TechniqueSettingInfo& info, TechniqueSettings& settings)
{
    copySettingValue(info, TechniqueSettings(), settings);
}
