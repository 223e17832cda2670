#pragma once

#include <GL/glew.h>

#include <string>

// Names a GL object in the debug output and in debuggers (glObjectLabel), cut to the longest
// label the driver takes. The object must exist: a texture, buffer or vertex array once it has
// been bound, a program once created. A name of 0 is left alone.
void labelObject(GLenum identifier, GLuint name, const std::string& text);
