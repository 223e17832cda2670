/*
 * Carries uniform values from one GL program to another, for uniforms that both have under the
 * same name and type. The active uniforms of both programs are listed, arrays are expanded into
 * element names, and each element is looked up in both programs by name. shapeOf translates the GL
 * type into a scalar kind and layout, and that decides which glGetUniform call reads the value and
 * which glProgramUniform call writes it. Neither program has to be in use for this, but a GL
 * context must be current and both programs must be linked.
 */
#include "gpu/UniformCopy.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace {

// Selects the glGetUniform variant and the buffer type in copyOne. Unsupported makes
// copyUniformValues skip the uniform.
enum class Kind { Float, Int, Unsigned, Double, Unsupported };

// Describes one element of a uniform, not a whole array; array length is kept in
// ActiveUniform::size.
struct ValueShape {
    Kind kind = Kind::Unsupported;
    // Scalars held by one element: 3 for a vec3, columns times rows for a matrix. copyOne's
    // buffers must hold the largest value shapeOf gives, 16 for Float and Double and 4 for Int and
    // Unsigned.
    int components = 0;
    // Columns x rows for matrices; 0 for vectors and scalars.
    int columns = 0;
    int rows = 0;
};

// Tells samplers and images from plain values. A type missing from this list and from shapeOf is
// not copied at all, so a new sampler or image type has to be added here.
bool isOpaque(GLenum type)
{
    switch (type) {
    case GL_SAMPLER_1D: case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_1D_ARRAY: case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_1D_ARRAY_SHADOW: case GL_SAMPLER_2D_ARRAY_SHADOW: case GL_SAMPLER_2D_MULTISAMPLE:
    case GL_SAMPLER_2D_MULTISAMPLE_ARRAY: case GL_SAMPLER_CUBE_SHADOW: case GL_SAMPLER_BUFFER:
    case GL_SAMPLER_2D_RECT: case GL_SAMPLER_2D_RECT_SHADOW: case GL_SAMPLER_CUBE_MAP_ARRAY:
    case GL_SAMPLER_CUBE_MAP_ARRAY_SHADOW:
    case GL_INT_SAMPLER_1D: case GL_INT_SAMPLER_2D: case GL_INT_SAMPLER_3D: case GL_INT_SAMPLER_CUBE:
    case GL_INT_SAMPLER_1D_ARRAY: case GL_INT_SAMPLER_2D_ARRAY: case GL_INT_SAMPLER_2D_MULTISAMPLE:
    case GL_INT_SAMPLER_2D_MULTISAMPLE_ARRAY: case GL_INT_SAMPLER_BUFFER: case GL_INT_SAMPLER_2D_RECT:
    case GL_INT_SAMPLER_CUBE_MAP_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_1D: case GL_UNSIGNED_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_3D:
    case GL_UNSIGNED_INT_SAMPLER_CUBE: case GL_UNSIGNED_INT_SAMPLER_1D_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY: case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE:
    case GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE_ARRAY: case GL_UNSIGNED_INT_SAMPLER_BUFFER:
    case GL_UNSIGNED_INT_SAMPLER_2D_RECT: case GL_UNSIGNED_INT_SAMPLER_CUBE_MAP_ARRAY:
    case GL_IMAGE_1D: case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_2D_RECT: case GL_IMAGE_CUBE:
    case GL_IMAGE_BUFFER: case GL_IMAGE_1D_ARRAY: case GL_IMAGE_2D_ARRAY: case GL_IMAGE_CUBE_MAP_ARRAY:
    case GL_IMAGE_2D_MULTISAMPLE: case GL_IMAGE_2D_MULTISAMPLE_ARRAY:
    case GL_INT_IMAGE_1D: case GL_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_INT_IMAGE_2D_RECT:
    case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_BUFFER: case GL_INT_IMAGE_1D_ARRAY: case GL_INT_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_CUBE_MAP_ARRAY: case GL_INT_IMAGE_2D_MULTISAMPLE: case GL_INT_IMAGE_2D_MULTISAMPLE_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_1D: case GL_UNSIGNED_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_2D_RECT: case GL_UNSIGNED_INT_IMAGE_CUBE: case GL_UNSIGNED_INT_IMAGE_BUFFER:
    case GL_UNSIGNED_INT_IMAGE_1D_ARRAY: case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_CUBE_MAP_ARRAY: case GL_UNSIGNED_INT_IMAGE_2D_MULTISAMPLE:
    case GL_UNSIGNED_INT_IMAGE_2D_MULTISAMPLE_ARRAY:
        return true;
    default:
        return false;
    }
}

// Maps a GL type to its shape. The setters rely on the combinations listed here, as their last
// branch takes whatever is left, so a new entry needs a matching branch there.
ValueShape shapeOf(GLenum type)
{
    switch (type) {
    case GL_FLOAT: return {Kind::Float, 1, 0, 0};
    case GL_FLOAT_VEC2: return {Kind::Float, 2, 0, 0};
    case GL_FLOAT_VEC3: return {Kind::Float, 3, 0, 0};
    case GL_FLOAT_VEC4: return {Kind::Float, 4, 0, 0};
    case GL_FLOAT_MAT2: return {Kind::Float, 4, 2, 2};
    case GL_FLOAT_MAT3: return {Kind::Float, 9, 3, 3};
    case GL_FLOAT_MAT4: return {Kind::Float, 16, 4, 4};
    // GL names matrices columns first: 2x3 is 2 columns of 3 rows, 6 floats in all.
    case GL_FLOAT_MAT2x3: return {Kind::Float, 6, 2, 3};
    case GL_FLOAT_MAT2x4: return {Kind::Float, 8, 2, 4};
    case GL_FLOAT_MAT3x2: return {Kind::Float, 6, 3, 2};
    case GL_FLOAT_MAT3x4: return {Kind::Float, 12, 3, 4};
    case GL_FLOAT_MAT4x2: return {Kind::Float, 8, 4, 2};
    case GL_FLOAT_MAT4x3: return {Kind::Float, 12, 4, 3};
    case GL_DOUBLE: return {Kind::Double, 1, 0, 0};
    case GL_DOUBLE_VEC2: return {Kind::Double, 2, 0, 0};
    case GL_DOUBLE_VEC3: return {Kind::Double, 3, 0, 0};
    case GL_DOUBLE_VEC4: return {Kind::Double, 4, 0, 0};
    case GL_DOUBLE_MAT2: return {Kind::Double, 4, 2, 2};
    case GL_DOUBLE_MAT3: return {Kind::Double, 9, 3, 3};
    case GL_DOUBLE_MAT4: return {Kind::Double, 16, 4, 4};
    case GL_DOUBLE_MAT2x3: return {Kind::Double, 6, 2, 3};
    case GL_DOUBLE_MAT2x4: return {Kind::Double, 8, 2, 4};
    case GL_DOUBLE_MAT3x2: return {Kind::Double, 6, 3, 2};
    case GL_DOUBLE_MAT3x4: return {Kind::Double, 12, 3, 4};
    case GL_DOUBLE_MAT4x2: return {Kind::Double, 8, 4, 2};
    case GL_DOUBLE_MAT4x3: return {Kind::Double, 12, 4, 3};
    // Booleans travel as ints: GL reads them back as 0 or 1 and accepts the integer setters for
    // them.
    case GL_INT: case GL_BOOL: return {Kind::Int, 1, 0, 0};
    case GL_INT_VEC2: case GL_BOOL_VEC2: return {Kind::Int, 2, 0, 0};
    case GL_INT_VEC3: case GL_BOOL_VEC3: return {Kind::Int, 3, 0, 0};
    case GL_INT_VEC4: case GL_BOOL_VEC4: return {Kind::Int, 4, 0, 0};
    case GL_UNSIGNED_INT: return {Kind::Unsigned, 1, 0, 0};
    case GL_UNSIGNED_INT_VEC2: return {Kind::Unsigned, 2, 0, 0};
    case GL_UNSIGNED_INT_VEC3: return {Kind::Unsigned, 3, 0, 0};
    case GL_UNSIGNED_INT_VEC4: return {Kind::Unsigned, 4, 0, 0};
    default:
        // Samplers and images hold the unit they read as an int.
        if (isOpaque(type))
            return {Kind::Int, 1, 0, 0};
        // The default shape has kind Unsupported, which leaves the uniform in the target program
        // untouched.
        return {};
    }
}

// Writes one float element with the call that fits its shape. GL rejects a setter whose size
// differs from the uniform's declared type, hence one branch per shape.
void setFloats(GLuint program, GLint location, const ValueShape& shape, const GLfloat* v)
{
    // Zero columns marks a scalar or vector. This has to be decided before the component count is
    // used, since a vec4 and a mat2 both have 4 components.
    if (shape.columns == 0) {
        switch (shape.components) {
        case 1: glProgramUniform1fv(program, location, 1, v); break;
        case 2: glProgramUniform2fv(program, location, 1, v); break;
        case 3: glProgramUniform3fv(program, location, 1, v); break;
        default: glProgramUniform4fv(program, location, 1, v); break;
        }
        return;
    }
    const int c = shape.columns;
    const int r = shape.rows;
    // No transpose is asked for: glGetUniform returns matrices column by column, the order these
    // calls expect with GL_FALSE.
    if (c == 2 && r == 2) glProgramUniformMatrix2fv(program, location, 1, GL_FALSE, v);
    else if (c == 3 && r == 3) glProgramUniformMatrix3fv(program, location, 1, GL_FALSE, v);
    else if (c == 4 && r == 4) glProgramUniformMatrix4fv(program, location, 1, GL_FALSE, v);
    else if (c == 2 && r == 3) glProgramUniformMatrix2x3fv(program, location, 1, GL_FALSE, v);
    else if (c == 2 && r == 4) glProgramUniformMatrix2x4fv(program, location, 1, GL_FALSE, v);
    else if (c == 3 && r == 2) glProgramUniformMatrix3x2fv(program, location, 1, GL_FALSE, v);
    else if (c == 3 && r == 4) glProgramUniformMatrix3x4fv(program, location, 1, GL_FALSE, v);
    else if (c == 4 && r == 2) glProgramUniformMatrix4x2fv(program, location, 1, GL_FALSE, v);
    else glProgramUniformMatrix4x3fv(program, location, 1, GL_FALSE, v);
}

// The double counterpart of setFloats, with the same branch order and the same column-major data.
// Doubles have their own setters, and a double uniform cannot be set through the float ones.
void setDoubles(GLuint program, GLint location, const ValueShape& shape, const GLdouble* v)
{
    if (shape.columns == 0) {
        switch (shape.components) {
        case 1: glProgramUniform1dv(program, location, 1, v); break;
        case 2: glProgramUniform2dv(program, location, 1, v); break;
        case 3: glProgramUniform3dv(program, location, 1, v); break;
        default: glProgramUniform4dv(program, location, 1, v); break;
        }
        return;
    }
    const int c = shape.columns;
    const int r = shape.rows;
    if (c == 2 && r == 2) glProgramUniformMatrix2dv(program, location, 1, GL_FALSE, v);
    else if (c == 3 && r == 3) glProgramUniformMatrix3dv(program, location, 1, GL_FALSE, v);
    else if (c == 4 && r == 4) glProgramUniformMatrix4dv(program, location, 1, GL_FALSE, v);
    else if (c == 2 && r == 3) glProgramUniformMatrix2x3dv(program, location, 1, GL_FALSE, v);
    else if (c == 2 && r == 4) glProgramUniformMatrix2x4dv(program, location, 1, GL_FALSE, v);
    else if (c == 3 && r == 2) glProgramUniformMatrix3x2dv(program, location, 1, GL_FALSE, v);
    else if (c == 3 && r == 4) glProgramUniformMatrix3x4dv(program, location, 1, GL_FALSE, v);
    else if (c == 4 && r == 2) glProgramUniformMatrix4x2dv(program, location, 1, GL_FALSE, v);
    else glProgramUniformMatrix4x3dv(program, location, 1, GL_FALSE, v);
}

// Serves ints, booleans, samplers and images. The last two come with 1 component and so go through
// glProgramUniform1iv, which sets the texture or image unit.
void setInts(GLuint program, GLint location, int components, const GLint* v)
{
    switch (components) {
    case 1: glProgramUniform1iv(program, location, 1, v); break;
    case 2: glProgramUniform2iv(program, location, 1, v); break;
    case 3: glProgramUniform3iv(program, location, 1, v); break;
    default: glProgramUniform4iv(program, location, 1, v); break;
    }
}

// Unsigned uniforms need the uiv setters; GL refuses the signed ones for them.
void setUnsigned(GLuint program, GLint location, int components, const GLuint* v)
{
    switch (components) {
    case 1: glProgramUniform1uiv(program, location, 1, v); break;
    case 2: glProgramUniform2uiv(program, location, 1, v); break;
    case 3: glProgramUniform3uiv(program, location, 1, v); break;
    default: glProgramUniform4uiv(program, location, 1, v); break;
    }
}

// One location's value from one program into the other.
void copyOne(GLuint from, GLint fromLocation, GLuint to, GLint toLocation, const ValueShape& shape)
{
    // glGetUniform writes as many values as the uniform's type has and knows nothing of the buffer
    // size, so each buffer is sized for the largest shape of its kind.
    switch (shape.kind) {
    case Kind::Float: {
        // Sixteen floats hold a mat4, the largest float shape.
        GLfloat values[16] = {};
        glGetUniformfv(from, fromLocation, values);
        setFloats(to, toLocation, shape, values);
        break;
    }
    case Kind::Double: {
        GLdouble values[16] = {};
        glGetUniformdv(from, fromLocation, values);
        setDoubles(to, toLocation, shape, values);
        break;
    }
    case Kind::Int: {
        // Four is enough, as there are no integer matrices.
        GLint values[4] = {};
        glGetUniformiv(from, fromLocation, values);
        setInts(to, toLocation, shape.components, values);
        break;
    }
    case Kind::Unsigned: {
        GLuint values[4] = {};
        glGetUniformuiv(from, fromLocation, values);
        setUnsigned(to, toLocation, shape.components, values);
        break;
    }
    case Kind::Unsupported:
        break;
    }
}

// One entry of a program's active uniform list, as GL reports it. For an array the name ends in
// "[0]" and size is the number of active elements; otherwise size is 1.
struct ActiveUniform {
    std::string name;
    GLenum type = 0;
    GLint size = 0;
};

// Lists the uniforms that belong to the program itself. Uniforms the linker removed as unused do
// not appear, so they are not copied.
std::vector<ActiveUniform> activeUniforms(GLuint program)
{
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<ActiveUniform> uniforms;
    // GL's longest length already counts the terminating zero. A program without uniforms reports
    // 0, and the fallback keeps the buffer from being empty.
    std::vector<GLchar> name(static_cast<size_t>(longest > 0 ? longest : 1) + 1);
    for (GLint i = 0; i < count; ++i) {
        const GLuint index = static_cast<GLuint>(i);
        GLint block = -1;
        glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
        // An index of -1 means the uniform is outside any uniform block. Members of a block have
        // no location and take their values from a buffer object, so there is nothing to copy for
        // them.
        if (block != -1)
            continue;
        ActiveUniform uniform;
        GLsizei length = 0;
        glGetActiveUniform(program, index, static_cast<GLsizei>(name.size()), &length, &uniform.size, &uniform.type,
            name.data());
        // The length GL returns leaves out the terminator, so only the name's own characters are
        // taken from the reused buffer.
        uniform.name.assign(name.data(), static_cast<size_t>(length));
        uniforms.push_back(uniform);
    }
    return uniforms;
}

// "lights[0].colour" for an array "x[0]" of size n gives "x[0]" .. "x[n-1]".
std::vector<std::string> elementNames(const ActiveUniform& uniform)
{
    const std::string suffix = "[0]";
    // Only a trailing "[0]" marks an array of values. "lights[0].colour" has its index in the
    // middle and passes through as it is; GL lists the other structure elements as uniforms of
    // their own.
    const bool array = uniform.name.size() > suffix.size()
        && uniform.name.compare(uniform.name.size() - suffix.size(), suffix.size(), suffix) == 0;
    // A one-element array keeps its name "x[0]", which is itself valid for a location lookup.
    if (!array || uniform.size <= 1)
        return {uniform.name};
    // "weights[0]" with size 3 is cut to "weights" and gives "weights[0]", "weights[1]" and
    // "weights[2]".
    const std::string base = uniform.name.substr(0, uniform.name.size() - suffix.size());
    std::vector<std::string> names;
    for (GLint i = 0; i < uniform.size; ++i)
        names.push_back(base + "[" + std::to_string(i) + "]");
    return names;
}

} // namespace

// Returns how many locations were written, so an array of 4 that is fully copied counts as 4, not
// 1. Target uniforms with no match keep the values they had.
int copyUniformValues(unsigned from, unsigned to)
{
    // 0 is never a program name in GL, so there is nothing to read or write.
    if (from == 0 || to == 0)
        return 0;
    // Listed once, ahead of the loop, to avoid querying the target again for every source uniform.
    const std::vector<ActiveUniform> target = activeUniforms(to);
    int copied = 0;
    for (const ActiveUniform& uniform : activeUniforms(from)) {
        const ValueShape shape = shapeOf(uniform.type);
        if (shape.kind == Kind::Unsupported)
            continue;
        bool sameType = false;
        // The type must agree as well as the name, because the setter is chosen from the source's
        // type and GL would reject it on a target of another type. Array size is left out of the
        // test on purpose of the lookup below, which settles it element by element.
        for (const ActiveUniform& other : target)
            sameType = sameType || (other.name == uniform.name && other.type == uniform.type);
        if (!sameType)
            continue;
        // Arrays of different lengths share their common part: with 4 elements in the source and 2
        // in the target, [0] and [1] are copied and the other two find no target location. With
        // the lengths swapped, the target's extra elements stay as they are.
        for (const std::string& name : elementNames(uniform)) {
            // Locations are looked up in each program separately, since linking may give the same
            // name different numbers in the two.
            const GLint fromLocation = glGetUniformLocation(from, name.c_str());
            const GLint toLocation = glGetUniformLocation(to, name.c_str());
            // GL answers -1 for a name without a location, which would make the read an error.
            if (fromLocation < 0 || toLocation < 0)
                continue;
            copyOne(from, fromLocation, to, toLocation, shape);
            ++copied;
        }
    }
    return copied;
}
