/*
 * Checks a mesh against a live GL context: what the upload puts into the buffers and the vertex
 * array, and what a draw binds and sets. A mesh starts as plain data with zero handles, and
 * setupMesh then creates its GL objects, which a move carries along. The draw tests preset
 * uniforms and the active unit to values the draw would not choose, so that reading them back
 * tells a value it wrote from one it left alone. The last test swaps GLEW's function pointer to
 * count uniform lookups and shows that later draws use the program's cache.
 */
#include "gpu/Shader.h"
#include "model/Mesh.h"

#include "model/LightingProgramSuite.h"
#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GLTest;

// Each vertex has its own position and u coordinate, so vertices swapped in the buffer would show.
// Only vertex 1 has bones, in two of its four slots with weights that add up to 1; the other slots
// keep their defaults.
std::vector<Vertex> triangleVertices()
{
    std::vector<Vertex> vertices(3);
    vertices[0].position = {0, 0, 0};
    vertices[1].position = {1, 0, 0};
    vertices[2].position = {0, 1, 0};
    for (size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].normal = {0, 0, 1};
        vertices[i].texCoords = {0.5f * static_cast<float>(i), 0.25f};
        vertices[i].tangent = {1, 0, 0};
        vertices[i].bitangent = {0, 1, 0};
    }
    vertices[1].boneIds[0] = 7;
    vertices[1].boneIds[1] = 3;
    vertices[1].weights[0] = 0.75f;
    vertices[1].weights[1] = 0.25f;
    return vertices;
}

TEST(VertexLayout, SizeAndEmptySlots)
{
    // Seven attributes without padding: 12 + 12 + 8 + 12 + 12 + 16 + 16 = 88 bytes. The stride and
    // the byte offsets in the tests below rest on this size.
    EXPECT_EQ(sizeof(Vertex), 88u);
    const Vertex v;
    for (int j = 0; j < MAX_BONE_INFLUENCE; ++j) {
        // An empty slot holds -1, because 0 is a valid bone id.
        EXPECT_EQ(v.boneIds[j], -1);
        EXPECT_EQ(v.weights[j], 0.0f);
    }
}

// A mesh as Model leaves it: constructed, then uploaded.
Mesh uploadedMesh(std::vector<Vertex> vertices, std::vector<unsigned> indices,
    std::vector<std::shared_ptr<Texture>> textures = {})
{
    Mesh mesh(std::move(vertices), std::move(indices), std::move(textures));
    // Makes GL calls, so this helper needs a current context; the constructor does not.
    mesh.setupMesh();
    return mesh;
}

class MeshSetup : public GLTest {};

TEST_F(MeshSetup, ConstructionMakesNoGLObjectAndTheUploadDoes)
{
    // Whatever is bound before stays bound through the construction.
    GLuint probe = 0;
    glGenBuffers(1, &probe);
    glBindBuffer(GL_ARRAY_BUFFER, probe);
    Mesh mesh(triangleVertices(), {0, 1, 2}, {});
    EXPECT_EQ(mesh.vao, 0u);
    EXPECT_EQ(mesh.vbo, 0u);
    EXPECT_EQ(mesh.ebo, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), probe);
    // Names are handed out in order: the construction took none.
    GLuint next = 0;
    glGenBuffers(1, &next);
    EXPECT_EQ(next, probe + 1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &next);
    glDeleteBuffers(1, &probe);

    mesh.setupMesh();
    // A generated name counts as an object only once it has been bound, so these checks show that
    // the upload really used the names and did not merely reserve them.
    EXPECT_TRUE(glIsVertexArray(mesh.vao));
    EXPECT_TRUE(glIsBuffer(mesh.vbo));
    EXPECT_TRUE(glIsBuffer(mesh.ebo));
}

TEST_F(MeshSetup, BuffersHoldTheVerticesAndIndicesByteForByte)
{
    // Kept as the reference for the comparison; uploadedMesh takes its arguments by value and
    // moves its own copy into the mesh.
    const std::vector<Vertex> vertices = triangleVertices();
    Mesh mesh = uploadedMesh(vertices, {0, 1, 2, 2, 1, 0});
    ASSERT_NE(mesh.vao, 0u);
    ASSERT_NE(mesh.vbo, 0u);
    ASSERT_NE(mesh.ebo, 0u);
    EXPECT_EQ(mesh.shininess, 32.0f);

    GLint size = 0;
    glGetNamedBufferParameteriv(mesh.vbo, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 3 * 88);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    glGetNamedBufferSubData(mesh.vbo, 0, size, bytes.data());
    // Comparing raw bytes works because the record has no padding, whose contents would be
    // undefined.
    EXPECT_EQ(std::memcmp(bytes.data(), vertices.data(), bytes.size()), 0);
    // The bone ids of vertex 1 are plain 32-bit integers at byte 56.
    int ids[4];
    // Skips vertex 0 (88 bytes) and the first five fields of vertex 1 (56 bytes). Copying avoids
    // reading an int through a pointer to bytes.
    std::memcpy(ids, bytes.data() + 88 + 56, sizeof(ids));
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 3);
    EXPECT_EQ(ids[2], -1);

    glGetNamedBufferParameteriv(mesh.ebo, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 6 * 4);
    GLint usage = 0;
    glGetNamedBufferParameteriv(mesh.vbo, GL_BUFFER_USAGE, &usage);
    EXPECT_EQ(usage, GL_STATIC_DRAW);
}

TEST_F(MeshSetup, VertexArrayKeepsItsIndexBufferAndIsUnbound)
{
    Mesh mesh = uploadedMesh(triangleVertices(), {0, 1, 2});
    GLint recorded = 0;
    // The index buffer binding belongs to the vertex array. Unbinding that buffer while the array
    // is still bound would clear the record, and indexed draws would lose their indices.
    glGetVertexArrayiv(mesh.vao, GL_ELEMENT_ARRAY_BUFFER_BINDING, &recorded);
    EXPECT_EQ(static_cast<GLuint>(recorded), mesh.ebo);
    // Starts at -1, so that a query that writes nothing is not taken for "no array bound".
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

// What one attribute location must report; integer tells whether the shader receives the values as
// whole numbers or converted to float.
struct AttributeCase {
    GLuint location;
    GLint components;
    GLenum type;
    bool integer;
    size_t offset;
};

// The parameter comes through WithParamInterface, because TestWithParam would bring in a second
// Test base beside that of GLTest.
class AttributeTable : public GLTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeTable, DeclaredAsInTheVertexRecord)
{
    const AttributeCase& c = GetParam();
    Mesh mesh = uploadedMesh(triangleVertices(), {0, 1, 2});
    // The attribute queries below read the vertex array that is bound, so it stays bound until the
    // last of them.
    glBindVertexArray(mesh.vao);
    // The variable for normalized starts at 1, the opposite of what is expected, so a query that
    // fails does not pass unnoticed.
    GLint enabled = 0, size = 0, stride = 0, type = 0, integer = 0, normalized = 1, buffer = 0;
    glGetVertexAttribiv(c.location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    glGetVertexAttribiv(c.location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
    glGetVertexAttribiv(c.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribiv(c.location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
    glGetVertexAttribiv(c.location, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
    glGetVertexAttribiv(c.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
    glGetVertexAttribiv(c.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(c.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    glBindVertexArray(0);

    EXPECT_EQ(enabled, GL_TRUE);
    EXPECT_EQ(size, c.components);
    EXPECT_EQ(stride, 88);
    EXPECT_EQ(static_cast<GLenum>(type), c.type);
    EXPECT_EQ(integer != 0, c.integer);
    EXPECT_EQ(normalized, GL_FALSE);
    EXPECT_EQ(static_cast<GLuint>(buffer), mesh.vbo);
    // With a vertex buffer bound, GL keeps a byte offset in the attribute's pointer, not an
    // address.
    EXPECT_EQ(reinterpret_cast<size_t>(pointer), c.offset);
}

// Each offset is the one before plus four bytes for each component: 24 + 2 * 4 = 32 for location
// 3. Location 5 is declared as integer, since bone ids serve as indices and must not arrive as
// floats.
INSTANTIATE_TEST_SUITE_P(Locations, AttributeTable,
    ::testing::Values(AttributeCase {0, 3, GL_FLOAT, false, 0}, AttributeCase {1, 3, GL_FLOAT, false, 12},
        AttributeCase {2, 2, GL_FLOAT, false, 24}, AttributeCase {3, 3, GL_FLOAT, false, 32},
        AttributeCase {4, 3, GL_FLOAT, false, 44}, AttributeCase {5, 4, GL_INT, true, 56},
        AttributeCase {6, 4, GL_FLOAT, false, 72}),
    [](const auto& info) { return "Location" + std::to_string(info.param.location); });

TEST_F(MeshSetup, MovingKeepsTheHandlesAndData)
{
    Mesh original = uploadedMesh(triangleVertices(), {0, 1, 2});
    // Noted before the move, since the moved-from mesh should not be asked for it afterwards.
    const unsigned vao = original.vao;
    Mesh moved(std::move(original));
    EXPECT_EQ(moved.vao, vao);
    EXPECT_EQ(moved.vertices.size(), 3u);
    EXPECT_EQ(moved.indices.size(), 3u);
    EXPECT_TRUE(glIsVertexArray(moved.vao));
}

// --- draw ---

// One 1 x 1 white texture per type, in order.
std::vector<std::shared_ptr<Texture>> whiteTextures(const std::vector<std::string>& types)
{
    std::vector<std::shared_ptr<Texture>> textures;
    for (const std::string& type : types) {
        auto texture = std::make_shared<Texture>();
        texture->id = GlTexture::create();
        glBindTexture(GL_TEXTURE_2D, texture->id);
        const unsigned char pixel[4] = {255, 255, 255, 255};
        // A 1 x 1 image is its own full mipmap chain, so the texture is complete even with GL's
        // default minifying filter.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The type is stored as given, so a test can pass an empty or unknown one to see how the
        // draw sorts it.
        texture->type = type;
        textures.push_back(texture);
    }
    return textures;
}

// The types are given in texture order, and a texture's place in that list is the unit it must be
// bound to. The last three fields are the flags the shader must see after the draw.
struct DrawCase {
    const char* name;
    std::vector<std::string> types;
    int diffuse;   // expected sampler unit, -1 when not set by the draw
    int specular;
    int normal;
    int emission;
    int hasNormalMap;
    int hasEmission;
    int hasSpecularMap;
};

class MeshDrawTable : public LightingProgramSuite, public ::testing::WithParamInterface<DrawCase> {
protected:
    int intUniform(const char* name)
    {
        // Starts at -99: a name the program does not have gives location -1, for which the query
        // writes nothing, and the odd value then fails the comparison.
        GLint value = -99;
        glGetUniformiv(program->id, glGetUniformLocation(program->id, name), &value);
        return value;
    }
};

// A unit beyond 0 to 3, the highest any row binds, so a sampler that still holds 9 was not set by
// the draw.
const int untouched = 9;

TEST_P(MeshDrawTable, BindsUnitsInOrderAndSetsTheMaterialUniforms)
{
    const DrawCase& c = GetParam();
    const std::vector<std::shared_ptr<Texture>> textures = whiteTextures(c.types);
    Mesh mesh = uploadedMesh(triangleVertices(), {0, 1, 2}, textures);
    mesh.shininess = 7.5f;

    // glUniform calls act on the program in use, so this has to come before the presets.
    program->use();
    for (const char* sampler : {"material.diffuseTexture", "material.specularTexture", "material.normalTexture",
             "material.emissionTexture"})
        glUniform1i(glGetUniformLocation(program->id, sampler), untouched);
    // The flags are preset to 1, so a mesh without a map has to clear them itself. Otherwise it
    // would inherit the state of the mesh drawn before it.
    glUniform1i(glGetUniformLocation(program->id, "hasNormalMap"), 1);
    glUniform1i(glGetUniformLocation(program->id, "hasEmission"), 1);
    glUniform1i(glGetUniformLocation(program->id, "hasSpecularMap"), 1);
    // The 2D and cube shadow samplers may not share a unit, as in the lit pass.
    glUniform1i(glGetUniformLocation(program->id, "shadowMap"), 10);
    glUniform1i(glGetUniformLocation(program->id, "pointShadowMap"), 11);
    // An arbitrary unit that no row ends on, which shows whether a draw without textures changes
    // the active one.
    glActiveTexture(GL_TEXTURE5);

    GLuint query = 0;
    glGenQueries(1, &query);
    // Counts the primitives the draw sends down the pipeline: three indices must make one
    // triangle.
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    mesh.draw(*program);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    // Asking for the result waits until the GPU has it, so no polling is needed.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    EXPECT_EQ(primitives, 1u);
    // The last unit used stays active; without textures no unit is touched.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Four textures end on GL_TEXTURE3. This has to be read before the loop below, which changes
    // the active unit itself.
    EXPECT_EQ(active, textures.empty() ? GL_TEXTURE5 : static_cast<GLint>(GL_TEXTURE0 + textures.size() - 1));

    EXPECT_EQ(intUniform("material.diffuseTexture"), c.diffuse < 0 ? untouched : c.diffuse);
    EXPECT_EQ(intUniform("material.specularTexture"), c.specular < 0 ? untouched : c.specular);
    EXPECT_EQ(intUniform("material.normalTexture"), c.normal < 0 ? untouched : c.normal);
    EXPECT_EQ(intUniform("material.emissionTexture"), c.emission < 0 ? untouched : c.emission);
    EXPECT_EQ(intUniform("hasNormalMap"), c.hasNormalMap);
    EXPECT_EQ(intUniform("hasEmission"), c.hasEmission);
    EXPECT_EQ(intUniform("hasSpecularMap"), c.hasSpecularMap);
    GLfloat shininess = 0.0f;
    glGetUniformfv(program->id, glGetUniformLocation(program->id, "material.shininess"), &shininess);
    EXPECT_EQ(shininess, 7.5f);

    for (size_t i = 0; i < textures.size(); ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // Each texture has its own name, so this also catches textures bound in the wrong order.
        EXPECT_EQ(static_cast<GLuint>(bound), textures[i]->id) << "unit " << i;
    }
    GLint vao = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_EQ(vao, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Units count over all types, not within each one. With "specularTexture", "" and "shadowTexture"
// the specular map takes unit 0, the two others count as diffuse on units 1 and 2, and the later
// one wins, so the diffuse sampler is 2. There is no flag for the diffuse map.
INSTANTIATE_TEST_SUITE_P(Materials, MeshDrawTable,
    ::testing::Values(DrawCase {"NoTextures", {}, -1, -1, -1, -1, 0, 0, 0},
        DrawCase {"AllFourKinds", {"diffuseTexture", "specularTexture", "normalTexture", "emissionTexture"}, 0, 1, 2, 3,
            1, 1, 1},
        DrawCase {"TwoDiffuseLastWins", {"diffuseTexture", "diffuseTexture"}, 1, -1, -1, -1, 0, 0, 0},
        DrawCase {"UnknownAndEmptyTypesAreDiffuse", {"specularTexture", "", "shadowTexture"}, 2, 0, -1, -1, 0, 0, 1},
        DrawCase {"NormalOnly", {"normalTexture"}, -1, -1, 0, -1, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the program's uniform lookups by name while it lives: GLEW's entry point is swapped
// for one that counts and calls the driver's.
class UniformLookupCounter {
public:
    // GLEW's name stands for a function pointer, so the driver's address is saved before the swap.
    // The counter is registered first, because count reads it. Only one counter may live at a
    // time: a second would save count itself as the driver and call it without end.
    UniformLookupCounter()
        : driver(glGetUniformLocation)
    {
        counting = this;
        __glewGetUniformLocation = &UniformLookupCounter::count;
    }
    // Puts the pointer back before clearing the counter, so no lookup can reach count without one.
    ~UniformLookupCounter()
    {
        __glewGetUniformLocation = driver;
        counting = nullptr;
    }
    // A copy would undo the swap when destroyed, while the first counter still lives.
    UniformLookupCounter(const UniformLookupCounter&) = delete;
    UniformLookupCounter& operator=(const UniformLookupCounter&) = delete;

    int lookups = 0;

private:
    // GL calls a plain function without an object, so this is static and finds its counter through
    // the static pointer. GLAPIENTRY keeps the calling convention GLEW's pointer expects.
    static GLint GLAPIENTRY count(GLuint program, const GLchar* name)
    {
        ++counting->lookups;
        return counting->driver(program, name);
    }

    PFNGLGETUNIFORMLOCATIONPROC driver;
    inline static UniformLookupCounter* counting = nullptr;
};

class MeshDrawLookups : public LightingProgramSuite {};

TEST_F(MeshDrawLookups, OnlyTheFirstDrawWithAProgramLooksUniformsUpByName)
{
    const auto textures = whiteTextures({"diffuseTexture", "specularTexture", "normalTexture", "emissionTexture"});
    // The full mesh has all four kinds of map and is drawn first, so every sampler name is already
    // cached when the plain one follows.
    Mesh full = uploadedMesh(triangleVertices(), {0, 1, 2}, textures);
    Mesh plain = uploadedMesh(triangleVertices(), {0, 1, 2}, whiteTextures({"diffuseTexture"}));
    // Earlier tests of the suite may have filled the cache; this one starts from nothing.
    program->uniformLocationCache.clear();
    program->use();
    // The 2D and cube shadow samplers may not share a unit, as in the lit pass.
    glUniform1i(glGetUniformLocation(program->id, "shadowMap"), 10);
    glUniform1i(glGetUniformLocation(program->id, "pointShadowMap"), 11);
    // Only the uniform traffic matters here, so nothing needs to be rasterised.
    glEnable(GL_RASTERIZER_DISCARD);
    int first = 0;
    int later = 0;
    {
        // Lives only inside this block, so the test's own lookups before and after it are not
        // counted.
        UniformLookupCounter counter;
        full.draw(*program);
        first = counter.lookups;
        counter.lookups = 0;
        // Six draws that switch between two meshes: the cache belongs to the program, so neither
        // the change of mesh nor a new round may cause a lookup.
        for (int frame = 0; frame < 3; ++frame) {
            full.draw(*program);
            plain.draw(*program);
        }
        later = counter.lookups;
    }
    glDisable(GL_RASTERIZER_DISCARD);
    // Four flags, four samplers, the shininess and four material factors, each asked for once.
    EXPECT_EQ(first, 13);
    EXPECT_EQ(later, 0);
    for (const char* name : {"hasEmission", "hasNormalMap", "hasSpecularMap", "hasVertexColors",
             "material.diffuseTexture", "material.specularTexture", "material.normalTexture",
             "material.emissionTexture", "material.shininess", "baseColorFactor", "specularStrength",
             "emissiveFactor", "alphaCutoff"})
        EXPECT_EQ(program->uniformLocationCache.count(name), 1u) << name;
    // The cached locations are the program's own: the last draw's sampler reached it.
    GLint diffuseUnit = -1;
    glGetUniformiv(program->id, glGetUniformLocation(program->id, "material.diffuseTexture"), &diffuseUnit);
    EXPECT_EQ(diffuseUnit, 0);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace
