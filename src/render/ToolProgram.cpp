/*
 * Compiles two stage files, links them into a new program whose id goes into the caller's Shader,
 * and prints the driver's log when linking fails.
 */
#include "render/ToolProgram.h"

#include "common/Console.h"
#include "gpu/ObjectLabel.h"
#include "gpu/Shader.h"

#include <GL/glew.h>

#include <string>

void buildToolProgram(Shader& shader, const char* vertexPath, const char* fragmentPath)
{
    shader.id = glCreateProgram();
    // Both paths go into the label, so a GL debugger can tell which files the program came from.
    labelObject(GL_PROGRAM, shader.id, std::string(vertexPath) + ", " + fragmentPath);
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexPath);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentPath);
    glAttachShader(shader.id, vertex);
    glAttachShader(shader.id, fragment);
    glLinkProgram(shader.id);
    // Deleting an attached shader merely marks it; GL frees it once the program lets go of it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    if (linked)
        return;
    GLint length = 0;
    glGetProgramiv(shader.id, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero, hence c_str() below, which stops the
    // message there.
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetProgramInfoLog(shader.id, length, nullptr, log.data());
    errLine("Error in linking program of ", vertexPath, ", ", fragmentPath, ": ", log.c_str());
}
