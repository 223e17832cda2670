/*
 * Lists the scene's models and turns them into jobs that write files. modelJobs builds each design
 * to learn its materials, makes one texture job per material and one job for the model file, and
 * finally adds the animation clips. A job names its outputs at once, but makes its content only
 * when write is called with the pack's root. The write functions hold copies of their inputs and
 * rebuild designs and skeletons themselves, so none depends on another job's results.
 */
#include "Models.h"

#include "Buildings.h"
#include "Clips.h"
#include "ColladaWriter.h"
#include "Humanoid.h"
#include "ObjWriter.h"
#include "Props.h"

#include <stdexcept>

namespace assetgen {

// Constants like these are private to their source file by default; the extern declarations in the
// header are what make them visible elsewhere.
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
    // A path without a slash gives an empty directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string extensionOf(const std::string& path)
{
    const auto dot = path.rfind('.');
    // The dot is kept, so callers compare with ".obj" rather than "obj".
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string mtlNameFor(const std::string& path)
{
    // "models/well/well.obj" becomes "well.obj" and then "well.mtl". Without a slash, rfind
    // returns npos, and adding 1 wraps to 0, which keeps the whole name.
    const std::string file = path.substr(path.rfind('/') + 1);
    return file.substr(0, file.rfind('.')) + ".mtl";
}

// The files the scene puts on a model in place of its own textures (colour, specular, normal).
struct OverriddenModel {
    const char* model;
    const char* textures[3];
};

const OverriddenModel overriddenModels[] = {
    {"models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae",
     {towerOverrideTextures[0], towerOverrideTextures[1], towerOverrideTextures[2]}},
    {"models/castle_guard/castle_guard.dae",
     {"models/castle_guard/textures/Guard_02__diffuse.png", "models/castle_guard/textures/Guard_02__specular.png",
      "models/castle_guard/textures/Guard_02__normal.png"}},
    {"models/Peasant Girl/Peasant Girl.dae",
     {"models/Peasant Girl/textures/Peasant_Girl_diffuse.png", "models/Peasant Girl/textures/Peasant_Girl_specular.png",
      "models/Peasant Girl/textures/Peasant_Girl_normal.png"}},
};

// The match is on the full path, so an entry here must be spelt exactly as in modelEntries. A null
// result means the model keeps its own textures.
const OverriddenModel* overridesOf(const std::string& model)
{
    for (const OverriddenModel& entry : overriddenModels)
        if (model == entry.model) return &entry;
    return nullptr;
}

// A specular map is a grey strength that varies slowly: one channel at half the size shows the same.
constexpr int specularReduction = 2;
// What a model whose textures are always replaced names itself: the same maps, this many texels
// a side, so the viewer decodes each full-size map once.
constexpr int standInSize = 16;

// files must hold colour, specular and normal in that order, with emission as an optional fourth.
// Writing stops at the first failure, and the result is then false.
bool writeMaps(const std::string& root, const std::vector<std::string>& files, const SurfaceMaps& maps, int reduction)
{
    // Specular is reduced here and again by `reduction`: a 512 map with a reduction of 1 is stored
    // at 256, and with 32 at 8.
    const Image specular = reduced(maps.specular, specularReduction, 1);
    bool ok = writeImage(root + "/" + files[0], reduced(maps.diffuse, reduction, 3)) &&
              writeImage(root + "/" + files[1], reduced(specular, reduction, 1)) &&
              writeImage(root + "/" + files[2], reduced(maps.normal, reduction, 3));
    if (files.size() > 3) ok = ok && writeImage(root + "/" + files[3], reduced(maps.emission, reduction, 3));
    return ok;
}

// The texture files of one material. With overrides, the material's own files are small
// stand-ins and the full maps go to the override files.
ModelJob textureJob(const std::string& dir, const MaterialSpec& spec, int largestTexture,
                   const OverriddenModel* overrides = nullptr)
{
    ModelJob job;
    const MaterialDef def = spec.def;
    std::vector<std::string> files = {dir + "/" + def.diffuse, dir + "/" + def.specular, dir + "/" + def.normal};
    if (!def.emission.empty()) files.push_back(dir + "/" + def.emission);
    std::vector<std::string> fullFiles;
    // The override list has three entries, so writeMaps never writes an emission map to the
    // override paths.
    if (overrides) fullFiles.assign(std::begin(overrides->textures), std::end(overrides->textures));
    job.outputs = files;
    job.outputs.insert(job.outputs.end(), fullFiles.begin(), fullFiles.end());
    const SurfaceFunction surface = spec.surface;
    const int size = spec.size;
    const float strength = spec.normalStrength;
    // This is a whole-number factor: 1024 with a limit of 512 gives 2, and 512 gives 1. The limit
    // is met exactly only when the size is a multiple of it.
    const int shown = size > largestTexture ? size / largestTexture : 1;
    // Capturing by value matters: the design that holds spec is gone by the time the job runs.
    job.write = [=](const std::string& root) {
        const SurfaceMaps maps = makeSurface(size, surface, strength, !def.emission.empty());
        if (fullFiles.empty()) return writeMaps(root, files, maps, shown);
        // The surface is computed once and stored at two sizes. A size of 512 gives 512 / 16 = 32
        // as the factor for the model's own files, so size must be at least standInSize.
        return writeMaps(root, files, maps, size / standInSize) && writeMaps(root, fullFiles, maps, shown);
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
    // The list is built on the first call and kept for the rest of the program, so references from
    // modelEntry stay valid. Entries without a fourth value use the default largestTexture of 512.
    static const std::vector<ModelEntry> entries = {
        {"models/backpack/backpack.obj", options(0.3f, false, false), makeBackpack},
        {"models/city_house_2/city_house_2_bi.dae", options(1.5f, true, true), makeHouse},
        {"models/Medieval tower/Medieval tower_High/Medieval tower_mid.dae", options(1.0f, true, true), makeTower},
        {"models/castle_guard/castle_guard.dae", options(characterScale, false, true),
         [] { return makeCharacter(CharacterKind::Guard, makeHumanoidSkeleton(), "textures/Guard_02_stand_in"); }},
        {"models/Peasant Girl/Peasant Girl.dae", options(characterScale, false, true),
         [] { return makeCharacter(CharacterKind::PeasantGirl, makeHumanoidSkeleton(), "textures/Peasant_Girl_stand_in"); }},
        // The street runs under the camera: it keeps its full size.
        {"models/pavement/pavement.obj", options(6.0f, false, true), makePavement, 1024},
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
    // An unknown path throws, unlike overridesOf, where finding nothing is a normal result.
    throw std::out_of_range("no model " + path);
}

std::vector<ModelJob> modelJobs()
{
    std::vector<ModelJob> jobs;
    for (const ModelEntry& entry : modelEntries()) {
        // Only the materials of this design are used; its meshes are dropped at the end of the
        // loop pass. The job calls the design function again, so both calls must produce the same
        // materials.
        const ModelDesign design = entry.design();
        const std::string dir = directoryOf(entry.path);
        // Every material of an overridden model would get the same three override paths, so such a
        // model should have just one material.
        for (const MaterialSpec& m : design.materials) jobs.push_back(textureJob(dir, m, entry.largestTexture, overridesOf(entry.path)));
        ModelJob job;
        const std::string path = entry.path;
        const ExportOptions opts = entry.options;
        // Skinning is decided by the path's text. A new character must be added here, or it is
        // written as a static model without its joints.
        const bool skinned = entry.path.find("castle_guard") != std::string::npos || entry.path.find("Peasant Girl") != std::string::npos;
        job.outputs = {path};
        // An .obj model has its materials in a second file, which must be listed as an output too.
        if (extensionOf(path) == ".obj") job.outputs.push_back(dir + "/" + mtlNameFor(path));
        const auto makeDesign = entry.design;
        job.write = [=](const std::string& root) {
            const ModelDesign d = makeDesign();
            if (extensionOf(path) == ".obj") {
                const std::string mtl = mtlNameFor(path);
                return writeTextFile(root + "/" + path, objText(mtl, d.parts, opts)) &&
                       writeTextFile(root + "/" + dir + "/" + mtl, mtlText(definitions(d)));
            }
            // The joint numbers in the vertices refer to this skeleton, so it must be the same one
            // the character was designed with.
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
            // Scale and axis settings equal those of the character entries, so that the motion
            // fits the skinned models.
            return writeTextFile(root + "/" + path, clipDae(skeleton, make(skeleton), options(characterScale, false, true)));
        };
        jobs.push_back(job);
    }
    return jobs;
}

} // namespace assetgen
