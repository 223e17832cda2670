/*
 * Queues the town's file reads, imports and image decodes as pool jobs in the constructor, then
 * hands the results out through the take methods, which block until the job asked for is done.
 * Results are kept by position: the index given to a take method is the row in the matching table
 * of TownTable.h. The time spent blocked adds up in one counter.
 */
#include "scene/TownLoad.h"

#include "common/WorkerPool.h"
#include "scene/TownTable.h"

#include <chrono>
#include <string>

TownLoad::TownLoad(WorkerPool& pool, const std::string& heightmapPath, int maxTextureSize,
    const std::string& skyDirectory, int maxCubeFaceSize)
{
    // Captured by copy, as the job may still run when the constructor's reference parameters are
    // gone.
    terrain = pool.submit([heightmapPath, maxTextureSize] { return readTerrainSources(heightmapPath, maxTextureSize); });
    for (const town::ModelFile& file : town::modelFiles) {
        models.push_back(pool.submit([file, maxTextureSize] {
            ImportedModel imported = importModel(file.path, file.flipUVs);
            decodeTextures(imported, maxTextureSize);
            return imported;
        }));
    }
    for (const town::TextureOverride& override : town::textureOverrides) {
        for (const char* path : {override.diffuse, override.specular, override.normal}) {
            // A path the table leaves null still gets a future, already fulfilled, so every
            // override fills three slots and takeOverride can find them by arithmetic.
            if (path == nullptr) {
                std::promise<TextureSource> none;
                none.set_value(TextureSource {});
                overrideTextures.push_back(none.get_future());
                continue;
            }
            const std::string file = path;
            overrideTextures.push_back(pool.submit([file, maxTextureSize] { return readTextureSource(file, maxTextureSize); }));
        }
    }
    for (const town::ClipFile& clip : town::clipFiles) {
        const std::string file = clip.path;
        clips.push_back(pool.submit([file] { return importClip(file); }));
    }
    sky = pool.submit([skyDirectory, maxCubeFaceSize] { return decodeSkyFaces(skyDirectory, maxCubeFaceSize); });
}

template <typename Result>
Result TownLoad::take(std::future<Result>& result)
{
    const auto start = std::chrono::steady_clock::now();
    // get() empties the future, so the same slot cannot be taken twice; an exception stored in it
    // is rethrown here.
    Result value = result.get();
    waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return value;
}

TerrainSources TownLoad::takeTerrain() { return take(terrain); }

std::vector<SkyFace> TownLoad::takeSky() { return take(sky); }

ImportedModel TownLoad::takeModel(std::size_t modelFileIndex) { return take(models.at(modelFileIndex)); }

TownLoad::OverrideSources TownLoad::takeOverride(std::size_t overrideIndex)
{
    const town::TextureOverride& override = town::textureOverrides[overrideIndex];
    OverrideSources sources;
    // Slots run diffuse, specular, normal: override 1 has 3, 4 and 5.
    sources.diffuse = take(overrideTextures.at(overrideIndex * 3));
    if (override.specular != nullptr)
        sources.specular = take(overrideTextures.at(overrideIndex * 3 + 1));
    if (override.normal != nullptr)
        sources.normal = take(overrideTextures.at(overrideIndex * 3 + 2));
    return sources;
}

ImportedClip TownLoad::takeClip(std::size_t clipFileIndex) { return take(clips.at(clipFileIndex)); }
