// The owners of GL names: a move hands the names over, the moved-from owner deletes nothing
// and the one that holds them deletes them once. A second delete is caught by giving the
// freed names a chance to come back to new objects first, which a stray delete would take.
#include "gpu/GlObject.h"
#include "gpu/Texture.h"
#include "model/Mesh.h"

#include "support/GLTestEnvironment.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using gltest::GLTest;

// A GL number means something only together with its kind: buffer 3 and texture 3 can exist side
// by side, so the pair decides which glIs* query is asked.
struct Name {
    GlKind kind;
    GLuint name;
};

// glIs* answers GL_FALSE for a name that was generated but has not yet become an object, so makers
// must hand over real objects, not just reserved numbers.
bool alive(const Name& held)
{
    switch (held.kind) {
    case GlKind::Buffer:
        return glIsBuffer(held.name) == GL_TRUE;
    case GlKind::VertexArray:
        return glIsVertexArray(held.name) == GL_TRUE;
    case GlKind::Texture:
        return glIsTexture(held.name) == GL_TRUE;
    }
    return false;
}

std::string describe(const std::vector<Name>& names)
{
    std::string text;
    for (const Name& held : names)
        text += std::to_string(held.name) + " ";
    return text;
}

// One kind of owner: how to make one holding names, and which names it holds now (0 for none).
template <typename Owner>
struct OwnerKind {
    std::function<Owner()> make;
    std::function<std::vector<Name>(const Owner&)> names;
};

// An empty list passes, which is why checkMoves first asserts that held has entries.
bool allAlive(const std::vector<Name>& names)
{
    for (const Name& held : names)
        if (held.name == 0 || !alive(held))
            return false;
    return true;
}

// Not the opposite of allAlive: if one of a Mesh's four names outlives it, both return false.
bool noneAlive(const std::vector<Name>& names)
{
    for (const Name& held : names)
        if (alive(held))
            return false;
    return true;
}

bool allZero(const std::vector<Name>& names)
{
    for (const Name& held : names)
        if (held.name != 0)
            return false;
    return true;
}

// Needs a current GL context. A failed ASSERT returns from this function only, so the loop that
// runs the cases still goes on to the next owner.
template <typename Owner>
void checkMoves(const OwnerKind<Owner>& kind)
{
    // Construction: the names go along, and only the new owner's end deletes them.
    {
        std::optional<Owner> source(kind.make());
        // Copied out as plain numbers, since after the move the source can no longer tell them.
        const std::vector<Name> held = kind.names(*source);
        ASSERT_FALSE(held.empty());
        ASSERT_TRUE(allAlive(held)) << describe(held);
        {
            const Owner moved(std::move(*source));
            // Reading the source after the move is intended. Its names must be 0 because glDelete*
            // ignores 0, which makes the later reset() harmless.
            EXPECT_TRUE(allZero(kind.names(*source))) << "the moved-from owner still names "
                                                      << describe(kind.names(*source));
            EXPECT_TRUE(allAlive(held));
        }
        EXPECT_TRUE(noneAlive(held)) << "the destination's end left alive: " << describe(held);
        // Example: moved frees buffer 5 and keeper is given 5 again. A source that still held 5
        // would delete keeper's buffer in reset(), and the check on fresh would fail.
        const Owner keeper = kind.make();
        const std::vector<Name> fresh = kind.names(keeper);
        // The moved-from owner ends after the names may have come back to keeper.
        source.reset();
        EXPECT_TRUE(allAlive(fresh)) << "the moved-from owner deleted " << describe(fresh);
    }
    // Assignment: the destination's own names go at once, the source's come over.
    {
        std::optional<Owner> target(kind.make());
        std::optional<Owner> source(kind.make());
        const std::vector<Name> old = kind.names(*target);
        const std::vector<Name> held = kind.names(*source);
        *target = std::move(*source);
        // Checked while source still exists, so an assignment that merely swapped the two owners
        // would fail here: the old names would live on in source.
        EXPECT_TRUE(noneAlive(old)) << "assigning over an owner left its names alive: " << describe(old);
        EXPECT_TRUE(allAlive(held));
        // Made while held is still in use, so its names can repeat those in old but not those in
        // held.
        const Owner after = kind.make();
        const std::vector<Name> fresh = kind.names(after);
        source.reset();
        EXPECT_TRUE(allAlive(fresh)) << "the moved-from owner deleted " << describe(fresh);
        EXPECT_TRUE(allAlive(held));
        target.reset();
        EXPECT_TRUE(noneAlive(held));
        EXPECT_TRUE(allAlive(fresh)) << "the names went twice";
    }
}

template <GlKind Kind>
OwnerKind<GlObject<Kind>> plainKind()
{
    return {[] { return GlObject<Kind>::create(); }, [](const GlObject<Kind>& owner) {
                return std::vector<Name> {{Kind, owner.get()}};
            }};
}

class GlOwners : public GLTest {
protected:
    TempDir dir;
};

TEST_F(GlOwners, AMoveHandsTheNamesOverAndOnlyTheirHolderDeletesThemOnce)
{
    // A coloured triangle: a vertex array, vertex, index and colour buffers.
    const OwnerKind<Mesh> mesh {[] {
                                    std::vector<Vertex> vertices(3);
                                    vertices[1].position = glm::vec3(1.0f, 0.0f, 0.0f);
                                    vertices[2].position = glm::vec3(0.0f, 1.0f, 0.0f);
                                    Mesh made(std::move(vertices), {0, 1, 2}, {});
                                    // Filled before setupMesh because colorBuffer is among the
                                    // names checked, and allAlive rejects 0.
                                    made.colors.assign(3, glm::vec4(1.0f));
                                    made.setupMesh();
                                    return made;
                                },
        [](const Mesh& owner) {
            return std::vector<Name> {{GlKind::VertexArray, owner.vao}, {GlKind::Buffer, owner.vbo},
                {GlKind::Buffer, owner.ebo}, {GlKind::Buffer, owner.colorBuffer}};
        }};
    // Four pixels of three bytes make the 12 appended. The lambda runs at once, and the maker
    // below keeps a reference to the path, so image must outlive the checks that use texture.
    const std::string image = [this] {
        std::string ppm = "P6\n2 2\n255\n";
        ppm.append(12, static_cast<char>(200));
        return dir.write("grey.ppm", ppm);
    }();
    const OwnerKind<Texture> texture {[&image] {
                                          Texture made;
                                          testing::internal::CaptureStdout();
                                          made.load(image.c_str());
                                          testing::internal::GetCapturedStdout();
                                          return made;
                                      },
        [](const Texture& owner) { return std::vector<Name> {{GlKind::Texture, owner.id}}; }};

    struct Case {
        const char* owner;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"buffer", [] { checkMoves(plainKind<GlKind::Buffer>()); }},
        {"vertex array", [] { checkMoves(plainKind<GlKind::VertexArray>()); }},
        {"texture name", [] { checkMoves(plainKind<GlKind::Texture>()); }},
        {"Mesh", [&mesh] { checkMoves(mesh); }},
        {"Texture", [&texture] { checkMoves(texture); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        c.check();
    }
}

TEST_F(GlOwners, AMovedTextureTakesItsPixelsAndAnUploadAgainReplacesTheOldTexture)
{
    std::string ppm = "P6\n2 1\n255\n";
    // Red 51 and 204 become 0.2 and 0.8 when divided by 255, so reading the wrong pixel cannot
    // give the 0.8 expected below.
    ppm.append({static_cast<char>(51), 0, 0, static_cast<char>(204), 0, 0});
    const std::string path = dir.write("two.ppm", ppm);
    Texture source;
    testing::internal::CaptureStdout();
    source.load(path.c_str());
    // The second load replaces source.id, so the first name is saved for the check. That check
    // relies on the two names differing: a reissued number would count as alive.
    const GLuint first = source.id;
    source.load(path.c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(glIsTexture(first)) << "loading again leaves the first texture behind";
    ASSERT_TRUE(glIsTexture(source.id));

    Texture moved(std::move(source));
    EXPECT_EQ(source.data, nullptr);
    // With data gone, the lookup has to answer 0 instead of reading through the null pointer.
    EXPECT_EQ(source.pixelValue(1, 0), 0.0f);
    EXPECT_NEAR(moved.pixelValue(1, 0), 0.8f, 1e-6f) << "the pixels came along";
    moved.releasePixels();
    EXPECT_EQ(moved.data, nullptr);
    EXPECT_TRUE(glIsTexture(moved.id)) << "letting the pixels go keeps the GL texture";
}

} // namespace
