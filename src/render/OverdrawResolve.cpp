/*
 * Copies the window's pixels into a texture, then draws one triangle into the window with a
 * program that reads the copy. The program and vertex array are made at the first call with a
 * usable size, the texture again at each change of size. The destructor deletes the texture and
 * the vertex array.
 */
#include "render/OverdrawResolve.h"

#include "gpu/ObjectLabel.h"
#include "gpu/Shader.h"
#include "render/DebugView.h"

#include <GL/glew.h>

OverdrawResolve::~OverdrawResolve()
{
    if (counts != 0)
        glDeleteTextures(1, &counts);
    if (vertexArray != 0)
        glDeleteVertexArrays(1, &vertexArray);
}

void OverdrawResolve::resolve(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (program.id == 0) {
        buildProgram(program, {{GL_VERTEX_SHADER, "src/Shader/overdraw_resolve_vert.shader"}, {GL_FRAGMENT_SHADER, "src/Shader/overdraw_resolve_frag.shader"}});
        program.use();
        program.setInt("counts", static_cast<int>(countsUnit));
        program.setInt("rampTop", overdraw::rampTop);
        glCreateVertexArrays(1, &vertexArray);
        labelObject(GL_VERTEX_ARRAY, vertexArray, "overdraw resolve: cover triangle");
    }
    if (counts == 0 || countsWidth != width || countsHeight != height) {
        if (counts != 0)
            glDeleteTextures(1, &counts);
        // Storage from glTextureStorage2D cannot be resized, so a new size needs a new texture.
        glCreateTextures(GL_TEXTURE_2D, 1, &counts);
        glTextureStorage2D(counts, 1, GL_RGBA8, width, height);
        labelObject(GL_TEXTURE, counts, "overdraw resolve: counts");
        countsWidth = width;
        countsHeight = height;
    }
    // The copy reads from the bound read framebuffer, so the window is bound before it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glCopyTextureSubImage2D(counts, 0, 0, 0, 0, 0, width, height);

    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // After a wireframe frame the triangle would otherwise be drawn as an outline.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0 + countsUnit);
    glBindTexture(GL_TEXTURE_2D, counts);
    program.use();
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}
