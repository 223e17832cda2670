// Whether a model lets go of Assimp's importer and scene once it is on the GPU, seen from the
// heap: this program's operator new is replaced by one that keeps a count of the bytes it has
// handed out and not yet taken back. Assimp builds its scene with new, so a scene kept alive
// by the model shows up in that count; the GL driver allocates with malloc and does not.
#include "model/MeshBuilder.h"
#include "model/Model.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <assimp/Importer.hpp>
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

std::atomic<long long> liveNewBytes {0};

} // namespace

// The sanitizer's allocator keeps operator new and malloc apart and owns both: the count is
// kept only in builds without it, and the test below says it is skipped there.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    liveNewBytes += static_cast<long long>(malloc_usable_size(block));
    return block;
}

void operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    liveNewBytes -= static_cast<long long>(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
#endif

namespace {

using gltest::GLTest;

// A textured grid of cells x cells quads in one object: large enough that its imported scene
// (positions, normals, texture coordinates, tangents, bitangents and faces) weighs megabytes.
std::string gridObj(int cells)
{
    std::string obj = "mtllib grid.mtl\no grid\n";
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x)
            obj += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\nvt "
                + std::to_string(static_cast<float>(x) / cells) + " " + std::to_string(static_cast<float>(y) / cells)
                + "\n";
    obj += "usemtl Grid\n";
    const int row = cells + 1;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const int a = y * row + x + 1;
            const int b = a + 1, c = a + row + 1, d = a + row;
            obj += "f " + std::to_string(a) + "/" + std::to_string(a) + " " + std::to_string(b) + "/"
                + std::to_string(b) + " " + std::to_string(c) + "/" + std::to_string(c) + " " + std::to_string(d)
                + "/" + std::to_string(d) + "\n";
        }
    return obj;
}

long long meshBytes(const Model& model)
{
    long long bytes = 0;
    for (const Mesh& mesh : model.meshes)
        bytes += static_cast<long long>(
            mesh.vertices.capacity() * sizeof(Vertex) + mesh.indices.capacity() * sizeof(unsigned));
    return bytes;
}

// The model's own strings, texture records, bookkeeping and the heap's rounding.
constexpr long long allowance = 64 * 1024;

class ModelRelease : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::string image = "P6\n2 2\n255\n";
        image.append(12, static_cast<char>(90));
        dir.write("grid.ppm", image);
        dir.write("grid.mtl", "newmtl Grid\nmap_Kd grid.ppm\n");
        path = dir.write("grid.obj", gridObj(120));
    }

    std::unique_ptr<Model> load()
    {
        testing::internal::CaptureStdout();
        auto model = std::make_unique<Model>(path, false);
        // Measured before the captured text is read back into a string.
        heldAfterLoad = liveNewBytes - before;
        testing::internal::GetCapturedStdout();
        return model;
    }

    TempDir dir;
    std::string path;
    long long before = 0;
    long long heldAfterLoad = 0;
};

TEST_F(ModelRelease, AnUploadedModelHoldsItsMeshesAndNotTheImportedScene)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the heap count needs this program's own operator new, which the sanitizer's replaces";
#endif
    // Whatever Assimp and the decoders set up once for the whole program is set up here first.
    load();

    // What keeping the importer would cost: the scene of this very file.
    long long sceneBytes = 0;
    {
        const long long beforeScene = liveNewBytes;
        Assimp::Importer importer;
        ASSERT_NE(importer.ReadFile(path, meshbuilder::modelImportFlags(false)), nullptr) << importer.GetErrorString();
        sceneBytes = liveNewBytes - beforeScene;
    }
    ASSERT_GT(sceneBytes, 4 * allowance) << "the scene is too small for the check below to see it";

    before = liveNewBytes;
    const std::unique_ptr<Model> model = load();
    ASSERT_EQ(model->meshes.size(), 1u);
    ASSERT_EQ(model->meshes[0].indices.size(), 120u * 120u * 6u);
    EXPECT_TRUE(glIsVertexArray(model->meshes[0].vao));
    const long long meshes = meshBytes(*model);
    EXPECT_LT(heldAfterLoad, meshes + allowance)
        << "the model holds " << heldAfterLoad << " bytes for " << meshes << " bytes of meshes; the file's scene is "
        << sceneBytes << " bytes";
}

} // namespace
