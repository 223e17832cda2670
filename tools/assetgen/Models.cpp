#include "Models.h"

#include "Buildings.h"
#include "Clips.h"
#include "ColladaWriter.h"
#include "Humanoid.h"
#include "ObjWriter.h"
#include "Props.h"

#include <stdexcept>

namespace assetgen {

const char* const idleClipPath = "models/Unarmed Idle Looking Ver. 2.dae";
const char* const walkClipPath = "models/Catwalk Walk Turn 180 Tight.dae";
const char* const towerOverrideTextures[3] = {"models/Medieval tower/Medieval tower_mid_Col.jpg",
                                              "models/Medieval tower/Medieval tower_mid_spec.jpg",
                                              "models/Medieval tower/Medieval tower_mid_Nor.jpg"};

namespace {

ExportOptions options(float scale, bool zUp, bool flipV)
{
    ExportOptions o;
    o.placementScale = scale;
    o.zUp = zUp;
    o.flipV = flipV;
    return o;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string extensionOf(const std::string& path)
{
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string mtlNameFor(const std::string& path)
{
    const std::string file = path.substr(path.rfind('/') + 1);
    return file.substr(0, file.rfind('.')) + ".mtl";
}

// The texture files of one material; extra copies (the tower's override set) are written from
// the same images.
ModelJob textureJob(const std::string& dir, const MaterialSpec& spec, std::vector<std::string> copies = {})
{
    ModelJob job;
    const MaterialDef def = spec.def;
    std::vector<std::string> files = {dir + "/" + def.diffuse, dir + "/" + def.specular, dir + "/" + def.normal};
    if (!def.emission.empty()) files.push_back(dir + "/" + def.emission);
    job.outputs = files;
    job.outputs.insert(job.outputs.end(), copies.begin(), copies.end());
    const SurfaceFunction surface = spec.surface;
    const int size = spec.size;
    const float strength = spec.normalStrength;
    job.write = [=](const std::string& root) {
        const SurfaceMaps maps = makeSurface(size, surface, strength, !def.emission.empty());
        bool ok = writeImage(root + "/" + files[0], maps.diffuse) && writeImage(root + "/" + files[1], maps.specular) &&
                  writeImage(root + "/" + files[2], maps.normal);
        if (files.size() > 3) ok = ok && writeImage(root + "/" + files[3], maps.emission);
        const Image* sources[3] = {&maps.diffuse, &maps.specular, &maps.normal};
        for (std::size_t i = 0; i < copies.size() && i < 3; ++i) ok = ok && writeImage(root + "/" + copies[i], *sources[i]);
        return ok;
    };
    return job;
}

std::vector<MaterialDef> definitions(const ModelDesign& d)
{
    std::vector<MaterialDef> defs;
    for (const MaterialSpec& m : d.materials) defs.push_back(m.def);
    return defs;
}

} // namespace

const std::vector<ModelEntry>& modelEntries()
{
    static const std::vector<ModelEntry> entries = {
        {"models/backpack/backpack.obj", options(0.3f, false, false), makeBackpack},
        {"models/city_house_2/city_house_2_bi.dae", options(1.5f, true, true), makeHouse},
        {"models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae", options(1.0f, true, true), makeTower},
        {"models/castle_guard/castle_guard.dae", options(characterScale, false, true),
         [] { return makeCharacter(CharacterKind::Guard, makeHumanoidSkeleton(), "textures/Guard_02_"); }},
        {"models/Peasant Girl/Peasant Girl.dae", options(characterScale, false, true),
         [] { return makeCharacter(CharacterKind::PeasantGirl, makeHumanoidSkeleton(), "textures/Peasant_Girl"); }},
        {"models/pavement/pavement.obj", options(6.0f, false, true), makePavement},
        {"models/Street Light/street_light.obj", options(streetLightScale, false, true), makeStreetLight},
        {"models/small_building_1/small_building_1.dae", options(1.5f, true, true), makeSmallBuilding},
        {"models/hanging_sign/hanging_sign.obj", options(0.7f, false, true), makeHangingSign},
        {"models/well/well.obj", options(1.5f, false, true), makeWell},
        {"models/water_plane/water_plane.obj", options(0.41f, false, true), makeWater},
    };
    return entries;
}

const ModelEntry& modelEntry(const std::string& path)
{
    for (const ModelEntry& e : modelEntries())
        if (e.path == path) return e;
    throw std::out_of_range("no model " + path);
}

std::vector<ModelJob> modelJobs()
{
    std::vector<ModelJob> jobs;
    for (const ModelEntry& entry : modelEntries()) {
        const ModelDesign design = entry.design();
        const std::string dir = directoryOf(entry.path);
        const bool tower = entry.path.find("Medieval tower") != std::string::npos;
        for (const MaterialSpec& m : design.materials) {
            std::vector<std::string> copies;
            if (tower) copies.assign(std::begin(towerOverrideTextures), std::end(towerOverrideTextures));
            jobs.push_back(textureJob(dir, m, copies));
        }
        ModelJob job;
        const std::string path = entry.path;
        const ExportOptions opts = entry.options;
        const bool skinned = entry.path.find("castle_guard") != std::string::npos || entry.path.find("Peasant Girl") != std::string::npos;
        job.outputs = {path};
        if (extensionOf(path) == ".obj") job.outputs.push_back(dir + "/" + mtlNameFor(path));
        const auto makeDesign = entry.design;
        job.write = [=](const std::string& root) {
            const ModelDesign d = makeDesign();
            if (extensionOf(path) == ".obj") {
                const std::string mtl = mtlNameFor(path);
                return writeTextFile(root + "/" + path, objText(mtl, d.parts, opts)) &&
                       writeTextFile(root + "/" + dir + "/" + mtl, mtlText(definitions(d)));
            }
            if (skinned) return writeTextFile(root + "/" + path, skinnedDae(d.parts, definitions(d), makeHumanoidSkeleton(), opts));
            return writeTextFile(root + "/" + path, staticDae(d.parts, definitions(d), opts));
        };
        jobs.push_back(job);
    }
    const struct { const char* path; Clip (*make)(const Skeleton&); } clips[] = {{idleClipPath, makeIdleClip}, {walkClipPath, makeWalkClip}};
    for (const auto& c : clips) {
        ModelJob job;
        const std::string path = c.path;
        const auto make = c.make;
        job.outputs = {path};
        job.write = [=](const std::string& root) {
            const Skeleton skeleton = makeHumanoidSkeleton();
            return writeTextFile(root + "/" + path, clipDae(skeleton, make(skeleton), options(characterScale, false, true)));
        };
        jobs.push_back(job);
    }
    return jobs;
}

} // namespace assetgen
