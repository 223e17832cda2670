#include "model/Mesh.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// No GL context exists in this program: a constructor that reached for GL would crash here.
TEST(MeshConstruction, KeepsTheDataAndMakesNoGLObject)
{
    auto texture = std::make_shared<Texture>();
    Mesh mesh(std::vector<Vertex>(3), {0, 1, 2}, {texture});
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.indices, (std::vector<unsigned> {0, 1, 2}));
    ASSERT_EQ(mesh.textures.size(), 1u);
    EXPECT_EQ(mesh.textures[0], texture);
    EXPECT_EQ(mesh.shininess, 32.0f);
    EXPECT_EQ(mesh.vao, 0u);
    EXPECT_EQ(mesh.vbo, 0u);
    EXPECT_EQ(mesh.ebo, 0u);

    Mesh moved(std::move(mesh));
    EXPECT_EQ(moved.vertices.size(), 3u);
    EXPECT_EQ(moved.vao, 0u);
}

} // namespace
