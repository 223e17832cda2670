/*
 * Fills depth maps with known rectangles, has ShadowMapPreview draw them as grey images, and
 * checks chosen pixels of the result. Regions and probes are given in fractions of a side, so the
 * same tables serve maps and images of different sizes. A typical test creates maps, fills them,
 * spoils both preview images, calls update, and then compares read-back pixels with expectGreys.
 * Around that, the tests check that update restores the GL state it found, copes with a deleted
 * current program, and that the images have the right format and are freed. The GL context is
 * shared, so the fixture and the tests put back the state they change.
 */
#include "ui/ShadowMapPreview.h"

#include "gpu/Bindings.h"
#include "render/ShadowMaps.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Depth textures made the way ShadowMaps::init makes them, with the compare mode under test on top.
GLuint makeSunMap(int size, GLint compareMode)
{
    // The caller owns the returned texture; the fixture's tests pass it to keep().
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // No data is uploaded, so the depths are undefined until a fill writes them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // With comparison on, an ordinary sampler read of a depth texture gives undefined results, so
    // the preview has to get at the raw depth in both modes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, compareMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

GLuint makeCubeMap(int size, GLint compareMode)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    // The six face targets are consecutive enum values starting at positive X, so face 0 is +X and
    // face 5 is -Z. All get the same side, as a complete cube map requires.
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT,
            GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, compareMode);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}

// A rectangle of texels in fractions of the map's side, so one table serves every map size.
struct Region {
    // The corner (x0, y0) is included and (x1, y1) excluded. Later fills overwrite earlier ones
    // where regions overlap.
    float x0, y0, x1, y1;
    float depth;
};

// Rounds the edges and takes the extent as their difference, so regions that share an edge neither
// overlap nor leave a gap. At size 64 the region 0 to 0.5 by 0 to 0.25 becomes 32 by 16 texels.
// For a cube map the layer is the face index; for a 2D map it is 0.
void fill(GLuint texture, int size, int layer, const Region& r)
{
    const auto texel = [size](float fraction) { return static_cast<GLint>(std::lround(fraction * size)); };
    // Clears the texture by name, so filling needs no framebuffer and changes no binding.
    glClearTexSubImage(texture, 0, texel(r.x0), texel(r.y0), layer, texel(r.x1) - texel(r.x0),
        texel(r.y1) - texel(r.y0), 1, GL_DEPTH_COMPONENT, GL_FLOAT, &r.depth);
}

void fillWhole(GLuint texture, int size, int layer, float depth) { fill(texture, size, layer, {0, 0, 1, 1, depth}); }

struct Image {
    int size = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel under a point given in fractions of the side (row 0 is the map's row 0).
    const std::uint8_t* at(float u, float v) const
    {
        // Both fractions must stay below 1, since 1 would give an index past the last column or
        // row. In a 40 pixel image (0.25, 0.125) is column 10 of row 5, byte (5 * 40 + 10) * 4 =
        // 840.
        const int x = static_cast<int>(u * size), y = static_cast<int>(v * size);
        return &rgba[(static_cast<size_t>(y) * size + x) * 4];
    }
};

Image readImage(GLuint texture, int size)
{
    Image image;
    image.size = size;
    image.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    // Reads by texture name, so no framebuffer or texture unit has to be set up and the bound
    // state plays no part in what is read.
    glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(image.rgba.size()), image.rgba.data());
    return image;
}

// Rounds to the nearest 8-bit level: 0.5 gives 127.5 and so 128.
int greyLevel(float grey) { return static_cast<int>(std::lround(grey * 255.0f)); }

struct Probe {
    float u, v;
    float grey;
};

// Grey pixels, opaque, within one step of 8 bits.
void expectGreys(const Image& image, const std::vector<Probe>& probes, const std::string& where)
{
    for (const Probe& p : probes) {
        const std::uint8_t* pixel = image.at(p.u, p.v);
        const std::string at = where + " at (" + std::to_string(p.u) + ", " + std::to_string(p.v) + ")";
        // One level of slack covers rounding on the way to 8 bits. The other channels must equal
        // red exactly, which is what makes the pixel grey.
        EXPECT_NEAR(pixel[0], greyLevel(p.grey), 1) << at;
        EXPECT_EQ(pixel[1], pixel[0]) << at;
        EXPECT_EQ(pixel[2], pixel[0]) << at;
        EXPECT_EQ(pixel[3], 255) << at;
    }
}

// Paints both images a colour no grey can match, so what an update leaves out cannot pass for
// what an earlier one drew.
void spoil(const ShadowMapPreview& preview)
{
    // Green differs from red and alpha is not 255, so a spoiled pixel fails expectGreys whatever
    // grey was expected.
    const std::uint8_t magenta[4] = {255, 0, 255, 0};
    // Clearing by name is not subject to colour mask or scissor and binds nothing, so this can run
    // between two state snapshots without showing up in them.
    glClearTexImage(preview.directionalImage(), 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
    glClearTexImage(preview.pointFaceImage(), 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
}

// The sun's documented stretch: the nearest depth drawn black, the farthest sunStretchTop.
float sunGrey(float depth, float nearest, float farthest)
{
    // Needs farthest greater than nearest. For 0.5 between 0.3 and 0.7 the result is half of
    // sunStretchTop. Empty texels are not part of this formula; the tests expect them at 1.
    return ShadowMapPreview::sunStretchTop * (depth - nearest) / (farthest - nearest);
}

struct CompareCase {
    const char* name;
    GLint mode;
};
const CompareCase compareCases[] = {{"compare mode on", GL_COMPARE_REF_TO_TEXTURE}, {"compare mode off", GL_NONE}};

// Each face holds its own depth, with a marker of its own in the left half of its bottom quarter:
// a wrong face, a mirrored or a transposed face all show up.
float faceDepth(int face) { return 0.1f + 0.12f * static_cast<float>(face); }
// Markers run from 0.97 down to 0.82 and face depths from 0.1 up to 0.7, so no two of the twelve
// values meet. The smallest gap, 0.03, is over seven grey levels, far beyond the tolerance of one.
float markerDepth(int face) { return 0.97f - 0.03f * static_cast<float>(face); }
// The depth of 0 is a placeholder that fillCube replaces for each face.
const Region markerRegion = {0.0f, 0.0f, 0.5f, 0.25f, 0.0f};

void fillCube(GLuint cube, int size)
{
    // The whole face is filled first, because the marker must overwrite part of it.
    for (int face = 0; face < 6; ++face) {
        fillWhole(cube, size, face, faceDepth(face));
        Region marker = markerRegion;
        marker.depth = markerDepth(face);
        fill(cube, size, face, marker);
    }
}

// One point inside the marker and one in each other quadrant. The expected grey is the stored
// depth itself, as the lamp's face is shown without the sun's stretch. A left-right mirrored face
// would swap the two greys at v = 0.125.
std::vector<Probe> faceProbes(int face)
{
    return {{0.25f, 0.125f, markerDepth(face)}, {0.25f, 0.75f, faceDepth(face)}, {0.75f, 0.125f, faceDepth(face)},
        {0.75f, 0.75f, faceDepth(face)}};
}

// The sun map: empty (cleared to 1) but for three bands of casters.
const float sunNear = 0.3f, sunMiddle = 0.5f, sunFar = 0.7f;
// The rows between a quarter and three quarters of the height stay at 1 and stand for texels no
// caster reached.
void fillSunBands(GLuint map, int size)
{
    fillWhole(map, size, 0, 1.0f);
    fill(map, size, 0, {0.0f, 0.0f, 0.5f, 0.25f, sunNear});
    fill(map, size, 0, {0.5f, 0.0f, 1.0f, 0.25f, sunMiddle});
    fill(map, size, 0, {0.0f, 0.75f, 1.0f, 1.0f, sunFar});
}
// In order: the nearest band black, the middle one at half of sunStretchTop, the farthest at
// sunStretchTop, and the empty middle white.
const std::vector<Probe> sunBandProbes = {{0.25f, 0.125f, 0.0f}, {0.75f, 0.125f, sunGrey(sunMiddle, sunNear, sunFar)},
    {0.5f, 0.875f, ShadowMapPreview::sunStretchTop}, {0.5f, 0.5f, 1.0f}};

class ShadowMapPreviewTest : public gltest::GLTest {
protected:
    // The sides differ on purpose: the sun map is larger than the preview image and the cube face
    // smaller, so one is scaled down and the other up. A quarter of either map side is a whole
    // number of texels.
    static constexpr int sunSize = 64;
    static constexpr int cubeSize = 32;
    static constexpr int previewSize = 40;

    // Runs after failed assertions too, so state that a test had no chance to restore is reset
    // here. The base class comes last, after the GL calls.
    void TearDown() override
    {
        for (GLuint texture : textures)
            glDeleteTextures(1, &texture);
        // Leave the shared context as the other tests of this program expect it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glUseProgram(0);
        glBindVertexArray(0);
        // The texture binds act on the active unit, so each unit is made active first, while the
        // sampler is bound by unit number. Unit 3 is the one the state test leaves active.
        for (GLuint unit : {0u, 3u, bindings::directionalShadowUnit, bindings::pointShadowUnit}) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
            glBindSampler(unit, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glCullFace(GL_BACK);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gltest::GLTest::TearDown();
    }

    // Registers a texture for deletion in TearDown and hands the same name back, so a creating
    // call can be wrapped in place.
    GLuint keep(GLuint texture)
    {
        textures.push_back(texture);
        return texture;
    }

    std::vector<GLuint> textures;
};

TEST_F(ShadowMapPreviewTest, ShowsTheChosenFaceUprightAndClampsOthers)
{
    // Faces below 0 must show face 0 and faces above 5 must show face 5.
    const struct {
        int face;
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {-1, 0}, {-9, 0}, {6, 5}, {40, 5}};
    ShadowMapPreview preview(previewSize);
    for (const CompareCase& compare : compareCases) {
        const GLuint sun = keep(makeSunMap(sunSize, compare.mode));
        const GLuint cube = keep(makeCubeMap(cubeSize, compare.mode));
        // The sun map is not checked here, but update is given it as well, so it gets defined
        // depths.
        fillWhole(sun, sunSize, 0, 1.0f);
        fillCube(cube, cubeSize);
        for (const auto& c : cases) {
            // Needed because neighbouring cases can expect the same picture: -1 and -9 both show
            // face 0, and without this an update that drew nothing would pass for the second.
            spoil(preview);
            preview.update(sun, cube, c.face);
            expectGreys(readImage(preview.pointFaceImage(), previewSize), faceProbes(c.shown),
                std::string(compare.name) + ", face " + std::to_string(c.face));
        }
    }
}

// The cases cover a wide range, a range of only 0.02 that must still use the full stretch, a
// single depth where nearest equals farthest and the result must be black, and an empty map that
// must be white throughout.
TEST_F(ShadowMapPreviewTest, StretchesTheSunOverTheDepthsDrawnAndShowsEmptyTexelsWhite)
{
    const struct {
        const char* name;
        std::vector<Region> regions; // over a map cleared to 1
        std::vector<Probe> probes;
    } cases[] = {
        {"three bands", {{0.0f, 0.0f, 0.5f, 0.25f, sunNear}, {0.5f, 0.0f, 1.0f, 0.25f, sunMiddle},
                            {0.0f, 0.75f, 1.0f, 1.0f, sunFar}},
            sunBandProbes},
        {"narrow cluster", {{0.0f, 0.0f, 1.0f, 0.5f, 0.40f}, {0.0f, 0.5f, 0.5f, 1.0f, 0.42f}},
            {{0.5f, 0.25f, 0.0f}, {0.25f, 0.75f, ShadowMapPreview::sunStretchTop}, {0.75f, 0.75f, 1.0f}}},
        {"one depth", {{0.0f, 0.0f, 0.5f, 1.0f, 0.6f}}, {{0.25f, 0.5f, 0.0f}, {0.75f, 0.5f, 1.0f}}},
        {"nothing drawn", {}, {{0.1f, 0.1f, 1.0f}, {0.9f, 0.9f, 1.0f}}},
    };
    ShadowMapPreview preview(previewSize);
    for (const CompareCase& compare : compareCases) {
        const GLuint sun = keep(makeSunMap(sunSize, compare.mode));
        const GLuint cube = keep(makeCubeMap(cubeSize, compare.mode));
        fillCube(cube, cubeSize);
        for (const auto& c : cases) {
            // Resets what the previous case drew; a leftover region would widen the range of
            // depths and shift the expected greys.
            fillWhole(sun, sunSize, 0, 1.0f);
            for (const Region& region : c.regions)
                fill(sun, sunSize, 0, region);
            spoil(preview);
            preview.update(sun, cube, 0);
            expectGreys(readImage(preview.directionalImage(), previewSize), c.probes,
                std::string(compare.name) + ", " + c.name);
        }
    }
}

// Everything the preview may touch, read back by name.
std::vector<std::pair<std::string, GLint64>> readState()
{
    // Entries are appended in a fixed order, so two snapshots can be compared index by index and
    // the name serves the failure message.
    std::vector<std::pair<std::string, GLint64>> state;
    const auto integer = [&state](const char* name, GLenum pname) {
        GLint64 value = 0;
        glGetInteger64v(pname, &value);
        state.emplace_back(name, value);
    };
    const auto indexed = [&state](const std::string& name, GLenum pname, GLuint index) {
        GLint64 value = 0;
        glGetInteger64i_v(pname, index, &value);
        state.emplace_back(name + "[" + std::to_string(index) + "]", value);
    };
    const auto enabled = [&state](const char* name, GLenum capability) {
        state.emplace_back(name, glIsEnabled(capability));
    };
    integer("draw framebuffer", GL_DRAW_FRAMEBUFFER_BINDING);
    integer("read framebuffer", GL_READ_FRAMEBUFFER_BINDING);
    // Viewport and scissor test exist per index. Two indices are read because restoring with plain
    // glViewport would give them all the same rectangle and lose a difference between them.
    for (GLuint index : {0u, 1u}) {
        GLfloat viewport[4] = {};
        glGetFloati_v(GL_VIEWPORT, index, viewport);
        // The tests set whole-number viewports, so the cast to an integer drops nothing.
        for (int i = 0; i < 4; ++i)
            state.emplace_back("viewport[" + std::to_string(index) + "]." + std::to_string(i),
                static_cast<GLint64>(viewport[i]));
        state.emplace_back("scissor test[" + std::to_string(index) + "]", glIsEnabledi(GL_SCISSOR_TEST, index));
    }
    integer("program", GL_CURRENT_PROGRAM);
    integer("vertex array", GL_VERTEX_ARRAY_BINDING);
    integer("active texture", GL_ACTIVE_TEXTURE);
    // Texture and sampler binding queries answer for the active unit, so the loop has to switch
    // units. The active one is remembered here and put back afterwards, otherwise taking the
    // snapshot would itself alter the state.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (GLuint unit : {0u, bindings::shadowPreviewUnit, bindings::directionalShadowUnit, bindings::pointShadowUnit}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        const std::string prefix = "unit " + std::to_string(unit) + " ";
        for (const auto& binding : {std::make_pair("2D", GL_TEXTURE_BINDING_2D),
                 std::make_pair("cube", GL_TEXTURE_BINDING_CUBE_MAP), std::make_pair("sampler", GL_SAMPLER_BINDING)}) {
            GLint value = 0;
            glGetIntegerv(binding.second, &value);
            state.emplace_back(prefix + binding.first, value);
        }
    }
    glActiveTexture(static_cast<GLenum>(active));
    // The general binding point and the indexed one are separate state, and binding to an index
    // changes both, so both are recorded along with the start and size of the range.
    integer("storage buffer", GL_SHADER_STORAGE_BUFFER_BINDING);
    indexed("storage buffer", GL_SHADER_STORAGE_BUFFER_BINDING, bindings::shadowPreviewRangeBinding);
    indexed("storage buffer start", GL_SHADER_STORAGE_BUFFER_START, bindings::shadowPreviewRangeBinding);
    indexed("storage buffer size", GL_SHADER_STORAGE_BUFFER_SIZE, bindings::shadowPreviewRangeBinding);
    enabled("depth test", GL_DEPTH_TEST);
    enabled("cull face", GL_CULL_FACE);
    integer("cull face mode", GL_CULL_FACE_MODE);
    state.emplace_back("blend[0]", glIsEnabledi(GL_BLEND, 0));
    // Room for a front and a back mode, as the query may write both.
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    state.emplace_back("polygon mode", polygonMode[0]);
    GLboolean mask[4] = {};
    glGetBooleani_v(GL_COLOR_WRITEMASK, 0, mask);
    for (int i = 0; i < 4; ++i)
        state.emplace_back("colour mask." + std::to_string(i), mask[i]);
    return state;
}

// A minimal valid program whose only purpose is to be current while the preview draws. The caller
// deletes it.
GLuint linkSomeProgram()
{
    const char* vertex = "#version 450 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment = "#version 450 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    for (const auto& stage : {std::make_pair(GL_VERTEX_SHADER, vertex), std::make_pair(GL_FRAGMENT_SHADER, fragment)}) {
        const GLuint shader = glCreateShader(stage.first);
        glShaderSource(shader, 1, &stage.second, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // An attached shader is only marked for deletion here and goes away together with the
        // program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// The window state the lit pass leaves (shadow maps on their units, 11 active) and a state where
// everything the preview uses is set to something else, which must neither leak into the images
// nor be lost.
TEST_F(ShadowMapPreviewTest, HandsBackTheStateItFoundAndIgnoresItWhileDrawing)
{
    const GLuint sun = keep(makeSunMap(sunSize, GL_COMPARE_REF_TO_TEXTURE));
    const GLuint cube = keep(makeCubeMap(cubeSize, GL_COMPARE_REF_TO_TEXTURE));
    fillSunBands(sun, sunSize);
    fillCube(cube, cubeSize);
    // Stand on the preview's own unit in the second case, so sampling them instead of the given
    // maps would show in the images, and failing to bind them again would show in the state.
    const GLuint other2D = keep(makeSunMap(8, GL_NONE));
    const GLuint otherCube = keep(makeCubeMap(8, GL_NONE));

    GLuint framebuffers[2] = {}, vertexArray = 0, sampler = 0, buffers[2] = {};
    glCreateFramebuffers(2, framebuffers);
    glCreateVertexArrays(1, &vertexArray);
    glCreateSamplers(1, &sampler);
    glCreateBuffers(2, buffers);
    // 1024 bytes hold the range bound below, which ends at 256 + 512 = 768.
    for (GLuint buffer : buffers)
        glNamedBufferStorage(buffer, 1024, nullptr, 0);
    const GLuint program = linkSomeProgram();

    const auto windowAfterLitPass = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 256, 256);
        glUseProgram(0);
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bindings::shadowPreviewRangeBinding, 0);
        // The units hold the very maps the preview is about to read, and the point shadow unit
        // stays active.
        glActiveTexture(GL_TEXTURE0 + bindings::directionalShadowUnit);
        glBindTexture(GL_TEXTURE_2D, sun);
        glActiveTexture(GL_TEXTURE0 + bindings::pointShadowUnit);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    };
    const auto everythingElse = [&] {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[0]);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
        // The two viewports differ in each value, so a mix-up between indices or components is
        // noticed.
        glViewportIndexedf(0, 3.0f, 5.0f, 17.0f, 19.0f);
        glViewportIndexedf(1, 7.0f, 2.0f, 11.0f, 13.0f);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        // Culls front and back faces alike: if this leaked into the preview's drawing, no triangle
        // would be rasterised.
        glCullFace(GL_FRONT_AND_BACK);
        glEnable(GL_BLEND);
        // With both factors zero a blended pixel becomes transparent black, so leaked blending
        // would fail the alpha check.
        glBlendFunc(GL_ZERO, GL_ZERO);
        glEnable(GL_SCISSOR_TEST);
        // One pixel is left writable if the scissor leaks.
        glScissor(0, 0, 1, 1);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        // The offset of 256 suits any implementation, as GL allows no larger alignment requirement
        // for storage buffers.
        glBindBufferRange(GL_SHADER_STORAGE_BUFFER, bindings::shadowPreviewRangeBinding, buffers[0], 256, 512);
        // Must follow the range binding, which also sets the general binding point. Afterwards the
        // two points hold different buffers and must be restored separately.
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, buffers[1]);
        glActiveTexture(GL_TEXTURE0 + bindings::shadowPreviewUnit);
        glBindTexture(GL_TEXTURE_2D, other2D);
        glBindTexture(GL_TEXTURE_CUBE_MAP, otherCube);
        // A bound sampler object overrides the texture's own filter, wrap and compare parameters,
        // so it would affect the preview's reads if left in place.
        glBindSampler(bindings::shadowPreviewUnit, sampler);
        // Leaves a unit active that is neither unit 0 nor one bound just above by the texture
        // calls.
        glActiveTexture(GL_TEXTURE3);
    };
    // The two lambdas have different types, so std::function lets them share one table.
    const struct {
        const char* name;
        std::function<void()> setUp;
    } cases[] = {{"window after the lit pass", windowAfterLitPass}, {"everything else", everythingElse}};

    ShadowMapPreview preview(previewSize);
    for (const auto& c : cases) {
        c.setUp();
        // Taken after the setup and before the update, with nothing but the spoiling in between.
        const auto before = readState();
        spoil(preview);
        preview.update(sun, cube, 2);
        const auto after = readState();
        // Stops the test if the lengths differ, since the loop indexes both snapshots.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i].second, before[i].second) << c.name << ": " << before[i].first;

        // Restored state alone is not enough: the pictures must also come out the same under both
        // setups.
        expectGreys(readImage(preview.directionalImage(), previewSize), sunBandProbes, c.name);
        expectGreys(readImage(preview.pointFaceImage(), previewSize), faceProbes(2), c.name);
    }

    // Objects are unbound before they are deleted; a program that is still current would merely be
    // marked for deletion.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteProgram(program);
    glDeleteBuffers(2, buffers);
    glDeleteSamplers(1, &sampler);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(2, framebuffers);
    // The viewport and blend factors are not reset by TearDown, so they are put back here.
    glViewport(0, 0, 256, 256);
    glBlendFunc(GL_ONE, GL_ZERO);
}

// The viewer's Shader deletes its program without unbinding it; that name is gone once the
// preview uses its own, so it is let go instead of bound again.
TEST_F(ShadowMapPreviewTest, LetsGoOfACurrentProgramThatWasDeleted)
{
    const GLuint sun = keep(makeSunMap(sunSize, GL_NONE));
    const GLuint cube = keep(makeCubeMap(cubeSize, GL_NONE));
    fillSunBands(sun, sunSize);
    fillCube(cube, cubeSize);
    ShadowMapPreview preview(previewSize);

    const GLuint program = linkSomeProgram();
    glUseProgram(program);
    // GL keeps a deleted program alive while it is current and only marks it. The check below
    // confirms that the name is still current when update runs.
    glDeleteProgram(program);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    ASSERT_EQ(static_cast<GLuint>(current), program);

    spoil(preview);
    preview.update(sun, cube, 1);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // Once the preview has made another program current, the marked one is destroyed and cannot be
    // bound again. The expected end state is therefore no program, and the old name must no longer
    // be valid.
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(glIsProgram(program));
    expectGreys(readImage(preview.pointFaceImage(), previewSize), faceProbes(1), "after a deleted program");
}

TEST_F(ShadowMapPreviewTest, MakesLabelledRgba8ImagesOfItsSizeAndFreesThem)
{
    // Asking for 0 must give an image of side 1, since a texture without texels could not be drawn
    // to.
    const struct {
        int asked;
        int size;
    } cases[] = {{256, 256}, {40, 40}, {0, 1}};
    for (const auto& c : cases) {
        // The names outlive the inner block, so they can be tested after the preview's destructor
        // has run.
        GLuint images[2] = {};
        {
            ShadowMapPreview preview(c.asked);
            EXPECT_EQ(preview.size(), c.size);
            images[0] = preview.directionalImage();
            images[1] = preview.pointFaceImage();
            EXPECT_NE(images[0], images[1]);
            for (GLuint image : images) {
                // A name becomes a texture only once it has been bound or made by
                // glCreateTextures; a merely generated name would fail here.
                ASSERT_TRUE(glIsTexture(image)) << "size " << c.asked;
                GLint width = 0, height = 0, format = 0, target = 0;
                glGetTextureLevelParameteriv(image, 0, GL_TEXTURE_WIDTH, &width);
                glGetTextureLevelParameteriv(image, 0, GL_TEXTURE_HEIGHT, &height);
                glGetTextureLevelParameteriv(image, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
                glGetTextureParameteriv(image, GL_TEXTURE_TARGET, &target);
                EXPECT_EQ(width, c.size);
                EXPECT_EQ(height, c.size);
                EXPECT_EQ(format, GL_RGBA8);
                EXPECT_EQ(target, GL_TEXTURE_2D);
                char label[64] = {};
                GLsizei length = 0;
                // The length excludes the terminating null, so an object without a label reports
                // 0.
                glGetObjectLabel(GL_TEXTURE, image, sizeof label, &length, label);
                EXPECT_GT(length, 0) << "image " << image << " has no label";
            }
        }
        for (GLuint image : images)
            EXPECT_FALSE(glIsTexture(image)) << "size " << c.asked;
    }
}

// The maps as the viewer really makes them, its own parameters, at the default sides and
// resized to the smallest the settings offer (a cube face smaller than the image).
TEST_F(ShadowMapPreviewTest, ReadsTheViewersOwnShadowMapsAtTheirCurrentSides)
{
    ShadowMaps maps;
    maps.init();
    // Uses the default image size, so the checks below ask the preview for size() instead of
    // assuming one.
    ShadowMapPreview preview;
    for (const auto& [sunSide, lampSide] : {std::pair {4096, 1024}, {512, 128}}) {
        maps.resize(sunSide, lampSide);
        // The fills take the sides stored in maps after the resize, so the regions land on the
        // textures as they are now.
        fillSunBands(maps.depthMap, maps.shadowWidth);
        fillCube(maps.depthCubeMap, maps.pointShadowSize);
        const std::string sides = " at " + std::to_string(sunSide) + " and " + std::to_string(lampSide);
        // Each face gets a fresh spoil and update, which redraws the sun's image too, so both
        // images are checked each time.
        for (int face : {3, 4}) {
            spoil(preview);
            preview.update(maps.depthMap, maps.depthCubeMap, face);
            expectGreys(readImage(preview.directionalImage(), preview.size()), sunBandProbes, "sun" + sides);
            expectGreys(readImage(preview.pointFaceImage(), preview.size()), faceProbes(face),
                "lamp face " + std::to_string(face) + sides);
        }
    }

    // The test deletes the framebuffers and textures of maps itself, while the context is still
    // current.
    glDeleteFramebuffers(1, &maps.depthMapFBO);
    glDeleteFramebuffers(1, &maps.depthCubeMapFBO);
    glDeleteTextures(1, &maps.depthMap);
    glDeleteTextures(1, &maps.depthCubeMap);
}

} // namespace
