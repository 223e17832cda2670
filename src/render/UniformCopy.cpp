/*
 * Carries uniform values from one linked program to another by asking GL which uniforms the source
 * has. Each uniform's GL type is reduced to a base and a component count, which pick the matching
 * get and set calls. Locations are looked up by name in both programs, since the same uniform may
 * sit at different locations in each. Values are written with the glProgramUniform calls, so the
 * program in use is left as it was.
 */
#include "render/UniformCopy.h"

#include "gpu/Shader.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace {

// Matrices stand apart from Float because they are read the same way but need setters of their
// own.
enum class Base { Float, Int, Unsigned, Matrix3, Matrix4, Unknown };

struct Kind {
    Base base = Base::Unknown;
    int components = 1;
};

// A sampler's value is the number of its texture unit, a plain int, so the listed types can all be
// copied as one.
bool isSampler(GLenum type)
{
    switch (type) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_CUBE_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_ARRAY_SHADOW:
    case GL_SAMPLER_CUBE_MAP_ARRAY:
    case GL_SAMPLER_2D_MULTISAMPLE:
    case GL_SAMPLER_BUFFER:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
        return true;
    default:
        return false;
    }
}

// Bools are read and written as ints, which GL converts both ways. A type without a case here
// comes back Unknown, and copyUniformValues passes over it.
Kind kindOf(GLenum type)
{
    if (isSampler(type))
        return {Base::Int, 1};
    switch (type) {
    case GL_FLOAT: return {Base::Float, 1};
    case GL_FLOAT_VEC2: return {Base::Float, 2};
    case GL_FLOAT_VEC3: return {Base::Float, 3};
    case GL_FLOAT_VEC4: return {Base::Float, 4};
    case GL_INT:
    case GL_BOOL: return {Base::Int, 1};
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: return {Base::Int, 2};
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: return {Base::Int, 3};
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: return {Base::Int, 4};
    case GL_UNSIGNED_INT: return {Base::Unsigned, 1};
    case GL_FLOAT_MAT3: return {Base::Matrix3, 9};
    case GL_FLOAT_MAT4: return {Base::Matrix4, 16};
    default: return {};
    }
}

void copyOne(GLuint from, GLint fromLocation, GLuint to, GLint toLocation, const Kind& kind)
{
    switch (kind.base) {
    case Base::Float:
    case Base::Matrix3:
    case Base::Matrix4: {
        // Sixteen floats hold the largest case, a 4x4 matrix; smaller types fill just the front of
        // the array.
        GLfloat values[16] = {};
        glGetUniformfv(from, fromLocation, values);
        // GL returns matrices column by column and takes them back so, hence no transpose.
        if (kind.base == Base::Matrix3)
            glProgramUniformMatrix3fv(to, toLocation, 1, GL_FALSE, values);
        else if (kind.base == Base::Matrix4)
            glProgramUniformMatrix4fv(to, toLocation, 1, GL_FALSE, values);
        else if (kind.components == 1)
            glProgramUniform1fv(to, toLocation, 1, values);
        else if (kind.components == 2)
            glProgramUniform2fv(to, toLocation, 1, values);
        else if (kind.components == 3)
            glProgramUniform3fv(to, toLocation, 1, values);
        else
            glProgramUniform4fv(to, toLocation, 1, values);
        break;
    }
    case Base::Int: {
        GLint values[4] = {};
        glGetUniformiv(from, fromLocation, values);
        if (kind.components == 1)
            glProgramUniform1iv(to, toLocation, 1, values);
        else if (kind.components == 2)
            glProgramUniform2iv(to, toLocation, 1, values);
        else if (kind.components == 3)
            glProgramUniform3iv(to, toLocation, 1, values);
        else
            glProgramUniform4iv(to, toLocation, 1, values);
        break;
    }
    case Base::Unsigned: {
        GLuint value = 0;
        glGetUniformuiv(from, fromLocation, &value);
        glProgramUniform1uiv(to, toLocation, 1, &value);
        break;
    }
    case Base::Unknown:
        break;
    }
}

} // namespace

// Both programs must be linked already; an id of 0 means there is no program to read or write, and
// nothing happens.
void copyUniformValues(const Shader& from, Shader& to)
{
    if (from.id == 0 || to.id == 0)
        return;
    GLint count = 0;
    glGetProgramiv(from.id, GL_ACTIVE_UNIFORMS, &count);
    GLint longest = 0;
    glGetProgramiv(from.id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // The buffer has room for the longest name, and for at least one character when GL reports no
    // length.
    std::vector<GLchar> nameBuffer(static_cast<size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(from.id, static_cast<GLuint>(i), static_cast<GLsizei>(nameBuffer.size()), &length, &size,
            &type, nameBuffer.data());
        const Kind kind = kindOf(type);
        if (kind.base == Base::Unknown)
            continue;
        // The length GL gives leaves out the terminating zero.
        std::string name(nameBuffer.data(), static_cast<size_t>(length));
        // Arrays are listed once as "name[0]"; their elements have locations of their own.
        const bool array = name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0;
        if (array)
            name.resize(name.size() - 3);
        // For "lights[0]" of size 4 the name is cut to "lights" and the loop asks for "lights[0]"
        // to "lights[3]". A uniform that is no array goes round once under its own name.
        for (GLint element = 0; element < (array ? size : 1); ++element) {
            const std::string elementName = array ? name + "[" + std::to_string(element) + "]" : name;
            const GLint fromLocation = glGetUniformLocation(from.id, elementName.c_str());
            const GLint toLocation = to.getUniformLocation(elementName);
            // A location of -1 means the program has no such uniform, or that it lives in a
            // uniform block; a shorter array in the target ends its copies this way too.
            if (fromLocation >= 0 && toLocation >= 0)
                copyOne(from.id, fromLocation, to.id, toLocation, kind);
        }
    }
}
