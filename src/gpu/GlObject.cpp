/*
 * Makes and deletes the GL names behind the GlObject owners. Each create() wraps its new name at
 * once, and the owner's destructor, reset() and move assignment come back to deleteGlName.
 */
#include "gpu/GlObject.h"

void deleteGlName(GlKind kind, GLuint name)
{
    if (name == 0)
        return;
    switch (kind) {
    case GlKind::Buffer:
        glDeleteBuffers(1, &name);
        break;
    case GlKind::VertexArray:
        glDeleteVertexArrays(1, &name);
        break;
    case GlKind::Texture:
        glDeleteTextures(1, &name);
        break;
    }
}

template <>
GlBuffer GlBuffer::create()
{
    GLuint name = 0;
    glCreateBuffers(1, &name);
    return GlBuffer(name);
}

template <>
GlVertexArray GlVertexArray::create()
{
    GLuint name = 0;
    glCreateVertexArrays(1, &name);
    return GlVertexArray(name);
}

template <>
GlTexture GlTexture::create()
{
    GLuint name = 0;
    // The target is fixed here for good.
    glCreateTextures(GL_TEXTURE_2D, 1, &name);
    return GlTexture(name);
}
