/*
 * Keeps one table that ties each debug view to its command name, its shader define and its
 * description, and answers lookups by scanning it. Parsing, listing and shader definitions all
 * read the same rows, so a view added there appears in each of them. The colour functions at the
 * end are independent of the table and map a fraction or a fragment count to a colour.
 */
#include "render/DebugView.h"

#include <algorithm>
#include <cmath>

namespace {

// The pointers refer to string literals, so they stay valid for the whole run. An empty define
// marks a view that needs no shader variant.
struct ViewEntry {
    DebugView view;
    const char* name;
    const char* define;
    const char* meaning;
};

// Row order is the order in which views are listed, and the first row is also the fallback for
// lookups. The array size is fixed by debugViewCount: an extra row does not compile, while a
// missing one leaves null strings that the name functions would read, so change the two together.
const ViewEntry entries[debugViewCount] = {
    {DebugView::Final, "final", "", "The lit picture."},
    {DebugView::Albedo, "albedo", "DEBUG_VIEW_ALBEDO",
        "Objects: the base colour as displayed (an opened model's texture times factor times vertex colour, "
        "encoded to sRGB; a town object's diffuse texture as it stands). Terrain: its layers' colours as "
        "blended. Sky: its cube map, which is never lit."},
    {DebugView::Normals, "normals", "DEBUG_VIEW_NORMALS",
        "World-space geometry normals as (n + 1) / 2: objects' turned toward the eye, the ground's from the "
        "height map. Sky: black."},
    {DebugView::ShadingNormals, "shading-normals", "DEBUG_VIEW_SHADING_NORMALS",
        "World-space normals after the normal maps (objects as the N switch says, the terrain's layers "
        "always), as (n + 1) / 2. Sky: black."},
    {DebugView::Sun, "sun", "DEBUG_VIEW_SUN",
        "The share of the sun that reaches each point, white lit to black shadowed; object faces turned from "
        "the sun are black. Sky: black."},
    {DebugView::Lamp, "lamp", "DEBUG_VIEW_LAMP",
        "Objects: the lamp's visibility times its attenuation (black with the lamp off). Terrain: black, the "
        "lamp does not light the ground. Sky: black."},
    {DebugView::Layers, "layers", "DEBUG_VIEW_LAYERS",
        "Terrain: the weights of rock, grass and snow as red, green and blue. Objects: mid grey. Sky: black."},
    {DebugView::Tessellation, "tessellation", "DEBUG_VIEW_TESSELLATION",
        "Terrain: each patch's tessellation level on the ramp, 0 blue to 64 red. Objects: mid grey. Sky: "
        "black."},
    {DebugView::Mip, "mip", "DEBUG_VIEW_MIP",
        "The mip level sampled on the ramp, 0 blue to 8 red: objects' diffuse texture, the terrain's layers "
        "weighted. Sky: black, its cube map has one level."},
    {DebugView::Overdraw, "overdraw", "DEBUG_VIEW_OVERDRAW",
        "How many fragments each pixel received from the objects, the terrain and the sky (those that passed "
        "the depth test): black none, then the ramp from 1 to 8 and more, legend in the corner."},
    {DebugView::Uv, "uv", "DEBUG_VIEW_UV",
        "Texture coordinates, their fractions as red (u) and green (v): objects' own, the terrain's layer "
        "tiling. Sky: black."},
    {DebugView::Metallic, "metallic", "DEBUG_VIEW_METALLIC",
        "Opened models: metalness (the map's blue times the factor), black dielectric to white metal. The "
        "town's objects, terrain and sky: black, their lighting has no metalness."},
    {DebugView::Roughness, "roughness", "DEBUG_VIEW_ROUGHNESS",
        "Opened models: roughness (the map's green times the factor), black smooth to white rough. The town's "
        "objects, terrain and sky: black, their lighting has no roughness."},
    {DebugView::Occlusion, "occlusion", "DEBUG_VIEW_OCCLUSION",
        "Opened models: what the occlusion map (by its strength) leaves of the ambient light, white all of it. "
        "The town's objects, terrain and sky: black, their lighting has no occlusion."},
    {DebugView::Emission, "emission", "DEBUG_VIEW_EMISSION",
        "The light objects give off: an opened model's emissive map times factor, encoded; a town object's "
        "emission map. Black where nothing glows. Terrain and sky: black."},
};

const ViewEntry& entryOf(DebugView view)
{
    for (const ViewEntry& entry : entries)
        if (entry.view == view)
            return entry;
    // A value without a row is treated as the first one, final, so callers get valid strings for
    // any input.
    return entries[0];
}

} // namespace

const std::vector<DebugView>& allDebugViews()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static const std::vector<DebugView> views = [] {
        std::vector<DebugView> list;
        for (const ViewEntry& entry : entries)
            list.push_back(entry.view);
        return list;
    }();
    return views;
}

const char* debugViewName(DebugView view) { return entryOf(view).name; }

const char* debugViewMeaning(DebugView view) { return entryOf(view).meaning; }

std::string debugViewNameList()
{
    std::string list;
    // The separator is added before every name but the first, giving final, albedo, normals and so
    // on with no trailing comma.
    for (const ViewEntry& entry : entries)
        list += (list.empty() ? "" : ", ") + std::string(entry.name);
    return list;
}

// The match is exact and case-sensitive, so Albedo is rejected where albedo is accepted. On
// failure view keeps the caller's value and error lists the valid names; on success any earlier
// error text is cleared.
bool parseDebugView(const std::string& name, DebugView& view, std::string& error)
{
    for (const ViewEntry& entry : entries) {
        if (name == entry.name) {
            view = entry.view;
            error.clear();
            return true;
        }
    }
    error = "unknown view: " + name + " (views: " + debugViewNameList() + ")";
    return false;
}

std::string debugViewDefinitions(DebugView view)
{
    const ViewEntry& entry = entryOf(view);
    // The empty result is what DebugPrograms::variants answers with null, meaning the default
    // programs are used.
    if (entry.define[0] == '\0')
        return std::string();
    // Albedo gives two lines, DEBUG_VIEW and DEBUG_VIEW_ALBEDO: the first is common to the views
    // that have a define, the second picks one. The last newline keeps whatever source follows off
    // the define's line.
    return "#define DEBUG_VIEW\n#define " + std::string(entry.define) + "\n";
}

glm::vec3 debugRamp(float t)
{
    // Stretches t to 0 to 4, with blue, green and red centred at 1, 2 and 3. Each channel is full
    // within 0.5 of its centre and fades to nothing at 1.5. So t = 0 gives (0, 0, 0.5), t = 0.5
    // gives (0.5, 1, 0.5) and t = 1 gives (0.5, 0, 0).
    const float x = std::clamp(t, 0.0f, 1.0f) * 4.0f;
    const auto band = [x](float centre) { return std::clamp(1.5f - std::fabs(x - centre), 0.0f, 1.0f); };
    return glm::vec3(band(3.0f), band(2.0f), band(1.0f));
}

namespace overdraw {

glm::vec3 countColour(int count)
{
    // Zero gets its own black, because the ramp itself starts at dark blue.
    if (count <= 0)
        return glm::vec3(0.0f);
    // A count of 1 maps to the ramp's start and rampTop or more to its end. The casts avoid
    // integer division, and rampTop must be above 1 or the divisor is zero.
    return debugRamp(static_cast<float>(std::min(count, rampTop) - 1) / static_cast<float>(rampTop - 1));
}

} // namespace overdraw
