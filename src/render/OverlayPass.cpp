/*
 * Turns the frame's overlay switches into coloured line vertices and draws them over the window
 * with one GL_LINES call. draw has gather empty and refill the list, then uploads it and draws.
 * The program and vertex array are made when there are first lines to show, while the buffer is
 * replaced only when it is too small. gather is static and works only on the list it is given.
 */
#include "render/OverlayPass.h"

#include "gpu/Bindings.h"
#include "gpu/ObjectLabel.h"
#include "gpu/Shader.h"
#include "render/FrameContext.h"
#include "render/ShadowCasters.h"

#include <GL/glew.h>

#include <cstddef>

OverlayPass::~OverlayPass()
{
    if (buffer != 0)
        glDeleteBuffers(1, &buffer);
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
}

void OverlayPass::gather(const FrameContext& frame, const ShadowCasters& casters, OverlayLines& lines)
{
    lines.clear();
    const ViewOverlays& overlays = frame.debug.overlays;
    if (overlays.lightVolumes) {
        lines.addClipVolume(frame.lightSpaceMatrix, overlay::sunColour);
        lines.addSphere(frame.lampPosition, bindings::pointShadowFarPlane, overlay::lampColour);
    }
    if (overlays.shadowBounds) {
        for (size_t i = 0; i < casters.plannedObjects(); ++i) {
            shadow::Box box;
            if (casters.worldBox(i, box))
                lines.addBox(box, overlay::boundsColour);
        }
    }
}

void OverlayPass::draw(const FrameContext& frame, const ShadowCasters& casters)
{
    if (!frame.debug.overlays.anyInFrame() || frame.width <= 0 || frame.height <= 0)
        return;
    gather(frame, casters, lines);
    // With nothing to draw, the window's GL state is left alone and no GL object is made.
    if (lines.vertices.empty())
        return;
    if (program.id == 0) {
        buildProgram(program, {{GL_VERTEX_SHADER, "src/Shader/overlay_vert.shader"}, {GL_FRAGMENT_SHADER, "src/Shader/overlay_frag.shader"}});
        glCreateVertexArrays(1, &vertexArray);
        labelObject(GL_VERTEX_ARRAY, vertexArray, "overlay lines");
        // Both attributes read from binding 0, so this layout is set once and a new buffer only
        // has to be attached to that binding.
        glEnableVertexArrayAttrib(vertexArray, 0);
        glVertexArrayAttribFormat(vertexArray, 0, 3, GL_FLOAT, GL_FALSE, offsetof(OverlayVertex, position));
        glVertexArrayAttribBinding(vertexArray, 0, 0);
        glEnableVertexArrayAttrib(vertexArray, 1);
        glVertexArrayAttribFormat(vertexArray, 1, 3, GL_FLOAT, GL_FALSE, offsetof(OverlayVertex, colour));
        glVertexArrayAttribBinding(vertexArray, 1, 0);
    }
    // Grown when the lines outnumber the buffer, never shrunk.
    if (lines.vertices.size() > bufferVertices) {
        // The storage is immutable, so growing means a new buffer. The light volumes take 24 + 3 *
        // 64 * 2 = 408 vertices; one object box more makes 432 and replaces a buffer of 408.
        if (buffer != 0)
            glDeleteBuffers(1, &buffer);
        glCreateBuffers(1, &buffer);
        bufferVertices = lines.vertices.size();
        glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(bufferVertices * sizeof(OverlayVertex)), nullptr,
            GL_DYNAMIC_STORAGE_BIT);
        labelObject(GL_BUFFER, buffer, "overlay lines");
        // The vertex array must be pointed at the new buffer, as the old one is gone.
        glVertexArrayVertexBuffer(vertexArray, 0, buffer, 0, sizeof(OverlayVertex));
    }
    // Only the front of a larger buffer is rewritten, so the draw below counts the lines' vertices
    // and not bufferVertices.
    glNamedBufferSubData(
        buffer, 0, static_cast<GLsizeiptr>(lines.vertices.size() * sizeof(OverlayVertex)), lines.vertices.data());

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    program.use();
    program.setMat4("viewProjMatrix", frame.viewProjection);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.vertices.size()));
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}
