/*
 * Renders a sun depth map and one face of a cube depth map into two colour images. update() saves
 * the GL state it will change, sets up state common to both draws, then runs drawSun(), drawFace()
 * and, when marks are given, drawMarks(), which paints over the finished images. For the sun a
 * compute pass first finds the nearest and farthest drawn depth in a storage buffer, and the
 * fragment stage stretches the greys between them. The face is shown unstretched. Leaving update()
 * restores the saved state.
 */
#include "ui/ShadowMapPreview.h"

#include "common/Console.h"
#include "gpu/Bindings.h"
#include "gpu/ObjectLabel.h"
#include "ui/PreviewMarks.h"
#include "ui/ShadowPreviewFaces.h"

#include <GL/glew.h>

#include <algorithm>
#include <string>

namespace {

// One triangle covering the image. The fragment stages sample at gl_FragCoord / size, the same
// points the range pass visits, so the stretch is taken over exactly the texels shown.
const char* const coverVertexSource = R"(#version 450 core
void main()
{
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Finds the depth range of the sun map at the image's sample points. Invocations past the image
// edge return at once, because the dispatch rounds up to whole 8 by 8 groups. Cleared texels are
// skipped, or the far end would sit at 1.0 whenever part of the map is empty.
const char* const sunRangeSource = R"(#version 450 core
layout(local_size_x = 8, local_size_y = 8) in;
uniform sampler2D depthMap;
uniform int imageSize;
layout(std430) buffer DepthRange { uint nearest; uint farthest; };
void main()
{
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(pixel, ivec2(imageSize))))
        return;
    float depth = texture(depthMap, (vec2(pixel) + 0.5) / float(imageSize)).r;
    if (depth >= 1.0) // cleared: nothing drawn there
        return;
    // Non-negative floats order like their bit patterns, so integer atomics find the range.
    uint bits = floatBitsToUint(max(depth, 0.0));
    atomicMin(nearest, bits);
    atomicMax(farthest, bits);
}
)";

// Maps drawn depths to 0 up to stretchTop and leaves cleared texels white. With a range of 0.2 to
// 0.6, a depth of 0.4 gives half of stretchTop. When the range has no width, such as one flat
// depth, the grey is 0, which avoids dividing by zero.
const char* const sunFragmentSource = R"(#version 450 core
uniform sampler2D depthMap;
uniform int imageSize;
uniform float stretchTop;
layout(std430) readonly buffer DepthRange { uint nearest; uint farthest; };
layout(location = 0) out vec4 colour;
void main()
{
    float depth = texture(depthMap, gl_FragCoord.xy / float(imageSize)).r;
    float grey = 1.0;
    if (depth < 1.0) {
        float low = uintBitsToFloat(nearest);
        float high = uintBitsToFloat(farthest);
        grey = high > low ? stretchTop * (depth - low) / (high - low) : 0.0;
    }
    colour = vec4(vec3(grey), 1.0);
}
)";

// Builds a direction for each pixel: st runs from -1 to 1 across the image, so the centre looks
// along major and the edges reach one sAxis or tAxis to the side. A cube lookup needs no
// normalised direction.
const char* const faceFragmentSource = R"(#version 450 core
uniform samplerCube depthMap;
uniform int imageSize;
uniform vec3 major;
uniform vec3 sAxis;
uniform vec3 tAxis;
layout(location = 0) out vec4 colour;
void main()
{
    vec2 st = gl_FragCoord.xy / float(imageSize) * 2.0 - 1.0;
    float depth = texture(depthMap, major + st.x * sAxis + st.y * tAxis).r;
    colour = vec4(vec3(depth), 1.0);
}
)";

struct Stage {
    GLenum type;
    const char* name;
    const char* source;
};

// Returns the log of a shader or a program, empty when GL reports no length. The reported length
// counts the closing null, so the string holds it too; callers print through c_str(), which stops
// there.
std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0) {
        if (isProgram)
            glGetProgramInfoLog(object, length, nullptr, log.data());
        else
            glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return log;
}

// Compiles and links the stages. A failure is logged and the program object is still returned, so
// the caller has an id to delete either way.
GLuint buildProgram(std::initializer_list<Stage> stages, const char* name)
{
    const GLuint program = glCreateProgram();
    labelObject(GL_PROGRAM, program, name);
    for (const Stage& stage : stages) {
        const GLuint shader = glCreateShader(stage.type);
        glShaderSource(shader, 1, &stage.source, nullptr);
        glCompileShader(shader);
        GLint compiled = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (!compiled)
            errLine("Error in compiling the ", stage.name, " of the ", name, ": ", infoLog(shader, false).c_str());
        glAttachShader(program, shader);
        glDeleteShader(shader); // freed with the program
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        errLine("Error in linking the ", name, ": ", infoLog(program, true).c_str());
    return program;
}

void setCommonUniforms(GLuint program, int imageSize)
{
    glProgramUniform1i(program, glGetUniformLocation(program, "imageSize"), imageSize);
    glProgramUniform1i(
        program, glGetUniformLocation(program, "depthMap"), static_cast<GLint>(bindings::shadowPreviewUnit));
    // The face program has no DepthRange block; the lookup then gives GL_INVALID_INDEX and the
    // binding is skipped.
    const GLuint block = glGetProgramResourceIndex(program, GL_SHADER_STORAGE_BLOCK, "DepthRange");
    if (block != GL_INVALID_INDEX)
        glShaderStorageBlockBinding(program, block, bindings::shadowPreviewRangeBinding);
}

// Everything update() touches, read when it starts and put back when it ends, so the preview can
// run between any two passes and in front of the panel's own drawing.
class SavedState {
public:
    SavedState()
    {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        glGetFloati_v(GL_VIEWPORT, 0, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // The unit in use is read above before this switch; the texture and sampler queries below
        // then refer to the preview's unit.
        glActiveTexture(GL_TEXTURE0 + bindings::shadowPreviewUnit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture2D);
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &textureCube);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        // The general binding point is saved apart from the indexed one, since glBindBufferBase()
        // changes both.
        glGetIntegerv(GL_SHADER_STORAGE_BUFFER_BINDING, &storageBuffer);
        glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, bindings::shadowPreviewRangeBinding, &rangeBuffer);
        glGetInteger64i_v(GL_SHADER_STORAGE_BUFFER_START, bindings::shadowPreviewRangeBinding, &rangeStart);
        glGetInteger64i_v(GL_SHADER_STORAGE_BUFFER_SIZE, bindings::shadowPreviewRangeBinding, &rangeSize);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        cullFace = glIsEnabled(GL_CULL_FACE);
        blend = glIsEnabledi(GL_BLEND, 0);
        scissor = glIsEnabledi(GL_SCISSOR_TEST, 0);
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        glGetBooleani_v(GL_COLOR_WRITEMASK, 0, colourMask);
        glGetIntegeri_v(GL_SCISSOR_BOX, 0, scissorBox);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    }

    ~SavedState()
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
        glViewportIndexedfv(0, viewport);
        // A program deleted while current lives only until another is used: ours freed it.
        glUseProgram(glIsProgram(static_cast<GLuint>(program)) ? static_cast<GLuint>(program) : 0);
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture2D));
        glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(textureCube));
        glBindSampler(bindings::shadowPreviewUnit, static_cast<GLuint>(sampler));
        // A buffer bound whole reports size 0, which glBindBufferRange() would reject, so it goes
        // back through glBindBufferBase().
        if (rangeBuffer != 0 && rangeSize > 0)
            glBindBufferRange(GL_SHADER_STORAGE_BUFFER, bindings::shadowPreviewRangeBinding,
                static_cast<GLuint>(rangeBuffer), static_cast<GLintptr>(rangeStart),
                static_cast<GLsizeiptr>(rangeSize));
        else
            glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bindings::shadowPreviewRangeBinding,
                static_cast<GLuint>(rangeBuffer));
        // After the indexed restore, which overwrites this general binding as a side effect.
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(storageBuffer));
        enable(GL_DEPTH_TEST, depthTest);
        enable(GL_CULL_FACE, cullFace);
        enableIndexed(GL_BLEND, blend);
        enableIndexed(GL_SCISSOR_TEST, scissor);
        glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
        glColorMaski(0, colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
        glScissorIndexed(0, scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
        // Last, because the texture bindings above had to go to the preview's unit.
        glActiveTexture(static_cast<GLenum>(activeTexture));
    }

    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    static void enable(GLenum capability, GLboolean on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    static void enableIndexed(GLenum capability, GLboolean on)
    {
        if (on)
            glEnablei(capability, 0);
        else
            glDisablei(capability, 0);
    }

    GLint drawFramebuffer = 0;
    GLfloat viewport[4] = {};
    GLint program = 0;
    GLint vertexArray = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLint texture2D = 0;
    GLint textureCube = 0;
    GLint sampler = 0;
    GLint storageBuffer = 0;
    GLint rangeBuffer = 0;
    GLint64 rangeStart = 0;
    GLint64 rangeSize = 0;
    GLboolean depthTest = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean scissor = GL_FALSE;
    GLint polygonMode[2] = {GL_FILL, GL_FILL};
    GLboolean colourMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint scissorBox[4] = {};
    GLfloat clearColour[4] = {};
};

} // namespace

// A size below 1 becomes 1, since texture storage cannot be empty. Needs a current GL 4.5 context,
// as the create calls act on it at once.
ShadowMapPreview::ShadowMapPreview(int size)
    : imageSize(std::max(size, 1))
{
    const char* const imageLabels[2] = {"shadow preview: sun image", "shadow preview: lamp face image"};
    const char* const framebufferLabels[2] = {"shadow preview: sun target", "shadow preview: lamp face target"};
    glCreateTextures(GL_TEXTURE_2D, 2, images);
    glCreateFramebuffers(2, framebuffers);
    for (int i = 0; i < 2; ++i) {
        glTextureStorage2D(images[i], 1, GL_RGBA8, imageSize, imageSize);
        glTextureParameteri(images[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTextureParameteri(images[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTextureParameteri(images[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTextureParameteri(images[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        labelObject(GL_TEXTURE, images[i], imageLabels[i]);
        glNamedFramebufferTexture(framebuffers[i], GL_COLOR_ATTACHMENT0, images[i], 0);
        glNamedFramebufferDrawBuffer(framebuffers[i], GL_COLOR_ATTACHMENT0);
        labelObject(GL_FRAMEBUFFER, framebuffers[i], framebufferLabels[i]);
    }

    // The empty vertex array a core context needs for the attribute-less triangle.
    glCreateVertexArrays(1, &vertexArray);
    labelObject(GL_VERTEX_ARRAY, vertexArray, "shadow preview: cover triangle");

    // Read the maps as plain depth, whatever compare mode and filters the shadow passes gave them.
    glCreateSamplers(1, &sampler);
    // A sampler bound to a unit overrides the texture's own parameters there, so the maps
    // themselves are not altered.
    glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    labelObject(GL_SAMPLER, sampler, "shadow preview: plain depth sampler");

    glCreateBuffers(1, &rangeBuffer);
    // Two uints, nearest then farthest, as the shaders' block lays them out.
    // GL_DYNAMIC_STORAGE_BIT is what lets drawSun() reset them with glNamedBufferSubData().
    glNamedBufferStorage(rangeBuffer, 2 * sizeof(GLuint), nullptr, GL_DYNAMIC_STORAGE_BIT);
    labelObject(GL_BUFFER, rangeBuffer, "shadow preview: sun depth range");

    rangeProgram = buildProgram({{GL_COMPUTE_SHADER, "compute shader", sunRangeSource}}, "shadow preview sun range");
    sunProgram = buildProgram({{GL_VERTEX_SHADER, "vertex shader", coverVertexSource},
                                  {GL_FRAGMENT_SHADER, "fragment shader", sunFragmentSource}},
        "shadow preview sun image");
    faceProgram = buildProgram({{GL_VERTEX_SHADER, "vertex shader", coverVertexSource},
                                   {GL_FRAGMENT_SHADER, "fragment shader", faceFragmentSource}},
        "shadow preview lamp face image");
    for (GLuint program : {rangeProgram, sunProgram, faceProgram})
        setCommonUniforms(program, imageSize);
    // The grey given to the farthest drawn depth.
    glProgramUniform1f(sunProgram, glGetUniformLocation(sunProgram, "stretchTop"), sunStretchTop);
}

ShadowMapPreview::~ShadowMapPreview()
{
    glDeleteProgram(rangeProgram);
    glDeleteProgram(sunProgram);
    glDeleteProgram(faceProgram);
    glDeleteBuffers(1, &rangeBuffer);
    glDeleteSamplers(1, &sampler);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteFramebuffers(2, framebuffers);
    glDeleteTextures(2, images);
}

void ShadowMapPreview::update(unsigned directionalDepthMap, unsigned pointDepthCubeMap, int face)
{
    update(directionalDepthMap, pointDepthCubeMap, face, nullptr);
}

// Both images are redrawn in full on each call. saved is the first local, so its destructor puts
// the state back after the marks are drawn too.
void ShadowMapPreview::update(
    unsigned directionalDepthMap, unsigned pointDepthCubeMap, int face, const PreviewMarks* marks)
{
    const SavedState saved; // also makes the preview's unit the active one

    glViewportIndexedf(0, 0.0f, 0.0f, static_cast<GLfloat>(imageSize), static_cast<GLfloat>(imageSize));
    // The old contents are not cleared first: the triangle must overwrite each pixel, so tests,
    // blending and masks that could stop it are switched off or opened.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisablei(GL_BLEND, 0);
    glDisablei(GL_SCISSOR_TEST, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(vertexArray);
    glBindSampler(bindings::shadowPreviewUnit, sampler);

    drawSun(directionalDepthMap);
    drawFace(pointDepthCubeMap, face);
    if (marks)
        drawMarks(*marks);
}

// Each outline is four one-pixel strips cleared through the scissor: no program needed.
void ShadowMapPreview::drawMarks(const PreviewMarks& marks)
{
    // glClear() honours the scissor box but not the viewport, so the box alone sets each strip.
    glEnablei(GL_SCISSOR_TEST, 0);
    glClearColor(markColour[0], markColour[1], markColour[2], markColour[3]);
    const auto outline = [this](GLuint framebuffer, const shadow::TexelRect& rect, int mapSize) {
        const shadow::TexelRect r = rectOnImage(rect, mapSize, imageSize);
        if (r.empty())
            return;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        // For x 10 to 14 and y 20 to 23 these are (10,20,4,1), (10,22,4,1), (10,20,1,3) and
        // (13,20,1,3). The upper bounds are exclusive, hence the minus one. On a rectangle one
        // pixel wide the two side strips coincide.
        const int strips[4][4] = {{r.x0, r.y0, r.width(), 1}, {r.x0, r.y1 - 1, r.width(), 1},
            {r.x0, r.y0, 1, r.height()}, {r.x1 - 1, r.y0, 1, r.height()}};
        for (const auto& strip : strips) {
            glScissorIndexed(0, strip[0], strip[1], strip[2], strip[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    };
    for (const shadow::TexelRect& rect : marks.sun)
        outline(framebuffers[0], rect, marks.sunMapSize);
    outline(framebuffers[1], marks.face, marks.cubeFaceSize);
    glDisablei(GL_SCISSOR_TEST, 0);
}

// Two passes over one binding: the compute pass writes the range, the draw reads it. The map must
// be bound before both, as each samples it from the preview's unit.
void ShadowMapPreview::drawSun(unsigned depthMap)
{
    // Reversed limits, so the first drawn texel sets both. If nothing is drawn they stay reversed,
    // but each depth is then 1.0 and the fragment stage does not use the range.
    const GLuint emptyRange[2] = {0xFFFFFFFFu, 0u};
    glNamedBufferSubData(rangeBuffer, 0, sizeof emptyRange, emptyRange);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bindings::shadowPreviewRangeBinding, rangeBuffer);
    glBindTexture(GL_TEXTURE_2D, depthMap);

    glUseProgram(rangeProgram);
    // Rounded up to cover the edge: 250 pixels give 257 / 8 = 32 groups, or 256 invocations a
    // side, of which the last 6 return early.
    const GLuint groups = static_cast<GLuint>((imageSize + 7) / 8);
    glDispatchCompute(groups, groups, 1);
    // Makes the atomic results visible to the fragment stage's reads of the buffer; without it the
    // draw could use a stale range.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[0]);
    glUseProgram(sunProgram);
    // The vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), which enclose the
    // whole image.
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void ShadowMapPreview::drawFace(unsigned cubeMap, int face)
{
    const CubeFaceBasis basis = cubeFaceBasis(face);
    glProgramUniform3fv(faceProgram, glGetUniformLocation(faceProgram, "major"), 1, &basis.major.x);
    glProgramUniform3fv(faceProgram, glGetUniformLocation(faceProgram, "sAxis"), 1, &basis.sAxis.x);
    glProgramUniform3fv(faceProgram, glGetUniformLocation(faceProgram, "tAxis"), 1, &basis.tAxis.x);
    // The cube target of the unit is separate from the 2D one, so the sun map bound by drawSun()
    // does not clash.
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[1]);
    glUseProgram(faceProgram);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}
