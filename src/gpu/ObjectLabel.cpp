/*
 * Labels GL objects with text cut to the driver's limit: a limit of 256 lets at most 255
 * characters through.
 */
#include "gpu/ObjectLabel.h"

#include <algorithm>

void labelObject(GLenum identifier, GLuint name, const std::string& text)
{
    if (name == 0)
        return;
    GLint maxLength = 0;
    glGetIntegerv(GL_MAX_LABEL_LENGTH, &maxLength);
    // The limit counts the terminating zero.
    const GLsizei length = static_cast<GLsizei>(std::min<std::size_t>(text.size(), maxLength > 0 ? maxLength - 1 : 0));
    glObjectLabel(identifier, name, length, text.data());
}
