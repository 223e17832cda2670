/*
 * Builds a list of independent write jobs for the heightmap, terrain layers, sky faces and models,
 * then runs them on a small pool of threads. The constructor only registers jobs; no content is
 * made until generate calls them. generate first creates the folders, then lets the workers draw
 * jobs from a shared counter until the list runs out.
 */
#include "AssetPack.h"

#include "DdsWriter.h"
#include "Heightmap.h"
#include "Models.h"
#include "Sky.h"
#include "TerrainLayers.h"

#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

namespace assetgen {

namespace fs = std::filesystem;

AssetPack::AssetPack()
{
    add({"hm2.png"}, [](const std::string& root) { return writePng(root + "/hm2.png", makeHeightmap()); });

    const struct {
        TerrainLayer layer;
        const char* name;
    } layers[] = {{TerrainLayer::Rock, "rock"}, {TerrainLayer::Grass, "grass"}, {TerrainLayer::Snow, "snow"}};
    for (const auto& l : layers) {
        const std::string dir = std::string("textures/") + l.name + "/";
        const std::string diffuse = dir + l.name + "_diffuse.dds";
        const std::string normal = dir + l.name + "_normal.dds";
        // Copied out of the loop so the job can hold it by value; the job runs after this array is
        // gone.
        const TerrainLayer layer = l.layer;
        add({diffuse, normal}, [=](const std::string& root) {
            const TerrainLayerImages images = makeTerrainLayer(layer);
            // The normal map is written only if the diffuse map succeeded.
            return writeDds(root + "/" + diffuse, images.diffuse, DxtFormat::Dxt1, false) &&
                   writeDds(root + "/" + normal, images.normal, DxtFormat::Dxt5, true);
        });
    }

    for (int face = 0; face < 6; ++face) {
        const std::string path = std::string("textures/sky/") + skyFaceFiles[face];
        add({path}, [=](const std::string& root) { return writePng(root + "/" + path, makeSkyFace(face)); });
    }

    for (const ModelJob& model : modelJobs()) add(model.outputs, model.write);
}

void AssetPack::add(std::vector<std::string> outputs, Job job)
{
    entries.push_back({std::move(outputs), std::move(job)});
}

std::vector<std::string> AssetPack::files() const
{
    std::vector<std::string> all;
    for (const Entry& e : entries) all.insert(all.end(), e.outputs.begin(), e.outputs.end());
    return all;
}

bool AssetPack::generate(const std::string& root, int threads) const
{
    for (const std::string& file : files()) {
        std::error_code ec;
        fs::create_directories(fs::path(root + "/" + file).parent_path(), ec);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex report;
    auto worker = [&]() {
        // next++ hands out the old value, so each index goes to one worker, and a job that returns
        // false does not stop the rest.
        for (std::size_t i = next++; i < entries.size(); i = next++) {
            if (!entries[i].job(root)) {
                ok = false;
                std::lock_guard<std::mutex> lock(report);
                std::cerr << "assetgen: failed to write " << entries[i].outputs.front() << std::endl;
            }
        }
    };
    std::vector<std::thread> pool;
    // The calling thread is a worker too, so 2 threads start one extra and 0 still does all the
    // work.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    return ok;
}

} // namespace assetgen
