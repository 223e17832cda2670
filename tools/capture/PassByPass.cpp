/*
 * Draws one frame with its passes taken apart: pictures are saved after the shadow, lit, terrain
 * and sky passes, and a table of times, draws and triangles is printed and saved as passes.txt.
 * The profiler calls a hook after a pass, within that single renderFrame, and the writer behind it
 * reads back the shadow map or the window as it stands at that moment. Paths that cannot be
 * written are gathered rather than ending the run, and count towards the exit status at the end.
 */
#include "PassByPass.h"

#include "CaptureOptions.h"
#include "CaptureSession.h"
#include "DepthImage.h"
#include "OutputLines.h"

#include "common/AtomicFile.h"
#include "common/Console.h"
#include "gpu/Bindings.h"
#include "gpu/Screenshot.h"
#include "render/PassProfiler.h"
#include "render/ShadowMaps.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// In OpenGL's order of cube map faces (+X, -X, +Y, -Y, +Z, -Z), so an index here is also the layer
// to read.
const char* const faceNames[bindings::cubeFaceCount] = {"px", "nx", "py", "ny", "pz", "nz"};

// An empty image counts as a failure. The last argument is the row stride in bytes, equal to the
// width at one byte a pixel.
bool writeGrey(const std::string& path, const GreyImage& image)
{
    return image.width > 0
        && stbi_write_png(path.c_str(), image.width, image.height, 1, image.pixels.data(), image.width) != 0;
}

// The sun's map, or one face of the lamp's cube, as floats (rows bottom first).
std::vector<float> readDepth(unsigned texture, int side, int layer)
{
    std::vector<float> depth(static_cast<size_t>(side) * static_cast<size_t>(side));
    // The GL call wants the buffer's size in bytes, not in texels: a side of 1024 gives 4194304.
    const GLsizei bytes = static_cast<GLsizei>(depth.size() * sizeof(float));
    // For a cube map the z offset picks the face; a flat map has only layer 0.
    glGetTextureSubImage(texture, 0, 0, 0, layer, side, side, 1, GL_DEPTH_COMPONENT, GL_FLOAT, bytes, depth.data());
    return depth;
}

// Keeps references to the options and the maps, so both must outlive it.
class PassWriter {
public:
    PassWriter(const CaptureOptions& options, const ShadowMaps& maps)
        : options(options)
        , maps(maps)
        , folder(options.passesDir)
    {
    }

    void after(Pass pass)
    {
        switch (pass) {
        case Pass::DirectionalShadow:
            depthImage("01_sun_shadow.png", maps.depthMap, maps.shadowWidth, 0);
            break;
        // Faces 0 to 5 take the numbers 02 to 07, between the sun's 01 and the lit picture's 08,
        // so the files sort in this order.
        case Pass::PointShadow:
            for (int face = 0; face < bindings::cubeFaceCount; ++face)
                depthImage("0" + std::to_string(2 + face) + "_lamp_shadow_" + faceNames[face] + ".png",
                    maps.depthCubeMap, maps.pointShadowSize, face);
            break;
        case Pass::Lit:
            windowImage("08_after_lit.png");
            break;
        case Pass::Terrain:
            windowImage("09_after_terrain.png");
            break;
        case Pass::Sky:
            windowImage("10_after_sky.png");
            break;
        }
    }

    std::vector<std::string> unwritten;

private:
    // Shrunk to the window's larger side when the map is bigger: a legible picture, not data.
    void depthImage(const std::string& name, unsigned texture, int side, int layer)
    {
        // With a 1280 x 720 window a map of side 4096 comes out at 1280, while one of 512 stays at
        // 512: maps are not enlarged.
        const int outSide = std::min(side, std::max(options.width, options.height));
        const std::string path = (folder / name).string();
        if (!writeGrey(path, depthToGrey(readDepth(texture, side, layer), side, outSide)))
            unwritten.push_back(path);
    }

    void windowImage(const std::string& name)
    {
        const std::string path = (folder / name).string();
        if (!saveFramebufferPng(path, options.width, options.height))
            unwritten.push_back(path);
    }

    const CaptureOptions& options;
    const ShadowMaps& maps;
    std::filesystem::path folder;
};

std::string passTable(const PassProfiler& profiler)
{
    std::string text = "# pass ms gpu_ms draws triangles\n";
    char line[160];
    for (int i = 0; i < passCount; ++i) {
        const Pass pass = static_cast<Pass>(i);
        const PassCount count = profiler.count(pass);
        // The values must keep the order of the header line above.
        std::snprintf(line, sizeof line, "%s %.3f %.3f %u %" PRIu64 "\n", PassProfiler::name(pass),
            profiler.wallMilliseconds(pass), profiler.queryMilliseconds(pass), count.draws, count.triangles);
        text += line;
    }
    return text;
}

} // namespace

int writePassByPass(const CaptureOptions& options)
{
    std::error_code error;
    std::filesystem::create_directories(options.passesDir, error);
    if (error) {
        errLine("cannot create ", options.passesDir, ": ", error.message());
        return 6;
    }
    CaptureSession session(options);
    if (!session.scene || !session.scene->shadowMaps) {
        errLine("no scene to take apart");
        return 1;
    }
    // The same picture again and again (no scene time passes) until the driver has built what it
    // builds on first use; then both maps are redrawn whole in the frame that is taken apart.
    for (int frame = 0; frame < 1 + options.warmup; ++frame)
        session.renderFrame(0.0f);
    session.scene->invalidateShadowMaps();

    PassProfiler profiler;
    // Switched on before the frame; collectCounts() follows the frame and comes before
    // passTable(), which reads the counts.
    profiler.setCounting(true);
    PassWriter writer(options, *session.scene->shadowMaps);
    profiler.afterPass = [&writer](Pass pass) { writer.after(pass); };
    session.renderFrame(0.0f, &profiler);
    // Drops the hook's reference to the writer, which is destroyed before the profiler.
    profiler.afterPass = nullptr;
    profiler.collectCounts();

    const std::string table = passTable(profiler);
    // Printed before the file is written, so the figures are out even when that fails.
    outLines(table);
    const std::string tablePath = (std::filesystem::path(options.passesDir) / "passes.txt").string();
    std::string reason;
    if (!replaceFileContents(tablePath, table, reason))
        writer.unwritten.push_back(tablePath + ": " + reason);
    for (const std::string& path : writer.unwritten)
        errLine("cannot write ", path);
    // A GL error outranks unwritten files, and both outrank a refused model; the failed paths have
    // been printed by then.
    if (glGetError() != GL_NO_ERROR)
        return 3;
    if (!writer.unwritten.empty())
        return 6;
    return session.refusedAFile() ? addRefusedStatus : 0;
}
