#pragma once

#include "animation/Animation.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "gpu/TextureSource.h"
#include "model/ModelImport.h"

#include <cstddef>
#include <future>
#include <string>
#include <optional>
#include <vector>

class WorkerPool;

// The GL-free half of loading the town, started on a worker pool all at once and in the order
// the scene will need it: the terrain's files, every model file (imported, its textures
// decoded), the override textures, the clip files and the sky faces. The scene takes the results in that same order on the GL
// thread and uploads them, so each line is printed where a load one after another prints it.
class TownLoad {
public:
    // The GL's limits, queried on the GL thread beforehand.
    TownLoad(WorkerPool& pool, const std::string& heightmapPath, int maxTextureSize, const std::string& skyDirectory,
        int maxCubeFaceSize);

    TerrainSources takeTerrain();

    // Each waits for its job; each result is taken once.
    ImportedModel takeModel(std::size_t modelFileIndex);
    // The override's diffuse, specular and normal sources (specular and normal null when
    // the table names none).
    struct OverrideSources {
        TextureSource diffuse;
        std::optional<TextureSource> specular;
        std::optional<TextureSource> normal;
    };
    OverrideSources takeOverride(std::size_t overrideIndex);
    ImportedClip takeClip(std::size_t clipFileIndex);
    std::vector<SkyFace> takeSky();

    // Seconds this thread spent waiting for the workers, so far.
    double secondsWaited() const { return waited; }

private:
    template <typename Result>
    Result take(std::future<Result>& result);

    double waited = 0.0;
    std::future<TerrainSources> terrain;
    std::vector<std::future<ImportedModel>> models;
    std::vector<std::future<TextureSource>> overrideTextures; // three per override, some unused
    std::vector<std::future<ImportedClip>> clips;
    std::future<std::vector<SkyFace>> sky;
};
