/*
 * Builds GL programs from GLSL files, sets their uniforms and builds them again when the files
 * change. The named builders pass their stage lists to buildProgram, which compiles, links and
 * records the stages in the Shader. rebuild() starts from that record, works through a
 * ProgramRebuild and ends in adopt(), so the program id and the location cache change together.
 * The setters look up locations through the cache, which is valid for the current id alone.
 */
#include "gpu/Shader.h"

#include "common/Console.h"
#include "gpu/ObjectLabel.h"
#include "gpu/ProgramRebuild.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Reads through the stream buffer, so line breaks and spaces reach the compiler as they stand in
// the file.
std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Link failures are not silent: the driver's log names what did not match between stages.
void reportLinkFailure(GLuint program, const std::vector<ShaderStage>& stages)
{
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        return;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, log.data());
    // The log's reported length includes its terminating zero; c_str() makes the output stop
    // there.
    errLine("Error in linking program of ", programLabel(stages), ": ", log.c_str());
}

} // namespace

// A stage "a.shader" with the definition "#define NO_ALPHA_CUT\n" gives "a.shader (#define
// NO_ALPHA_CUT)": the line breaks at the end are cut off, and further stages follow after a comma.
std::string programLabel(const std::vector<ShaderStage>& stages)
{
    std::string label;
    for (const ShaderStage& stage : stages) {
        label += (label.empty() ? "" : ", ") + stage.path;
        if (!stage.definitions.empty())
            label += " (" + stage.definitions.substr(0, stage.definitions.find_last_not_of('\n') + 1) + ")";
    }
    return label;
}

Shader::~Shader()
{
    // A Shader that never got a program makes no GL call here; otherwise the context must still be
    // current.
    if (id != 0)
        glDeleteProgram(id);
}

// Takes ownership of the program. Passing the id already held does not delete it and just empties
// the cache.
void Shader::adopt(unsigned program)
{
    if (id != 0 && id != program)
        glDeleteProgram(id);
    id = program;
    uniformLocationCache.clear();
}

bool Shader::rebuild(std::vector<std::string>* failures)
{
    ProgramRebuild rebuilt(readStageSources(stages));
    // Without parallel compiles the first poll finishes the work; with them this loop keeps asking
    // until the driver is done.
    while (!rebuilt.poll()) {
    }
    if (failures)
        *failures = rebuilt.failures();
    // Called without a test, since it does nothing after a failed build. The failures are copied
    // first and come out empty on success.
    rebuilt.swapInto(*this);
    return rebuilt.succeeded();
}

void Shader::use() const { glUseProgram(id); }

// A name the program does not use gives -1, which is cached like a real location, so the driver is
// asked once per name. GL ignores a uniform set at -1, so callers need no check.
int Shader::getUniformLocation(const std::string& name)
{
    const auto cached = uniformLocationCache.find(name);
    if (cached != uniformLocationCache.end())
        return cached->second;
    const int location = glGetUniformLocation(id, name.c_str());
    uniformLocationCache.emplace(name, location);
    return location;
}

void Shader::setMat4(const std::string& name, const glm::mat4& matrix)
{
    glUniformMatrix4fv(getUniformLocation(name), 1, GL_FALSE, glm::value_ptr(matrix));
}

// The values must hold count matrices of 16 floats each, one after another.
void Shader::setMat4v(const std::string& name, int count, unsigned char transpose, const float* values)
{
    glUniformMatrix4fv(getUniformLocation(name), count, transpose, values);
}

void Shader::setVec3(const std::string& name, const glm::vec3& value)
{
    glUniform3f(getUniformLocation(name), value.x, value.y, value.z);
}

void Shader::setInt(const std::string& name, int value) { glUniform1i(getUniformLocation(name), value); }

void Shader::setFloat(const std::string& name, float value) { glUniform1f(getUniformLocation(name), value); }

// The source with the definitions after its first line; a file without a line break gets
// them at its end, where the compiler will say what is wrong with it.
std::string sourceWithDefinitions(std::string source, const std::string& definitions)
{
    if (definitions.empty())
        return source;
    const std::size_t lineEnd = source.find('\n');
    if (lineEnd == std::string::npos)
        return source + "\n" + definitions;
    // GLSL wants #version ahead of the code, so the definitions cannot go at the top. "#version
    // 450\nvoid main() {}" with "#define A\n" becomes "#version 450\n#define A\nvoid main() {}".
    // They need their own final line break, or they would run into the file's second line.
    source.insert(lineEnd + 1, definitions);
    return source;
}

// The caller owns the returned shader and has to delete it, as buildProgram does after linking.
unsigned compileShader(unsigned stageType, const std::string& path, const std::string& definitions)
{
    const std::string source = sourceWithDefinitions(readWholeFile(path), definitions);
    const GLuint shader = glCreateShader(stageType);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
        if (length > 0)
            glGetShaderInfoLog(shader, length, nullptr, log.data());
        errLine("Error in compileShader for ", path, ": ", log.c_str());
    }
    return shader;
}

// A stage that fails to compile does not stop the build: the link is still tried and its failure
// reported as well. The stages are recorded either way, so a later rebuild() can start from
// corrected files.
void buildProgram(Shader& shader, const std::vector<ShaderStage>& stages)
{
    shader.id = glCreateProgram();
    labelObject(GL_PROGRAM, shader.id, programLabel(stages));
    std::vector<GLuint> compiled;
    compiled.reserve(stages.size());
    for (const ShaderStage& stage : stages)
        compiled.push_back(compileShader(stage.type, stage.path, stage.definitions));
    for (GLuint stageShader : compiled)
        glAttachShader(shader.id, stageShader);
    glLinkProgram(shader.id);
    reportLinkFailure(shader.id, stages);
    glValidateProgram(shader.id);
    // An attached shader is just marked for deletion and lives as long as the program needs it, so
    // nothing has to be detached.
    for (GLuint stageShader : compiled)
        glDeleteShader(stageShader);
    shader.stages = stages;
}

// The paths here and in the builders below are relative, so the process must run from the
// directory that holds src.
void buildDepthProgram(Shader& shader)
{
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/depth_vert.shader"},
                          {GL_FRAGMENT_SHADER, "src/Shader/depth_frag.shader"}});
}

void buildLightSourceProgram(Shader& shader)
{
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/light_source_vert.shader"},
                          {GL_FRAGMENT_SHADER, "src/Shader/light_source_frag.shader"}});
}

// Both stages get the same definitions, so a variant switches them together.
void buildLightingProgram(Shader& shader, const std::string& definitions)
{
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/lighting_vert.shader", definitions},
                          {GL_FRAGMENT_SHADER, "src/Shader/lighting_frag.shader", definitions}});
}

// The geometry stage sits between the other two, so the vertex outputs have to match its inputs
// rather than the fragment stage's.
void buildPointDepthProgram(Shader& shader)
{
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/point_depth_vert.shader"},
                          {GL_GEOMETRY_SHADER, "src/Shader/point_depth_geom.shader"},
                          {GL_FRAGMENT_SHADER, "src/Shader/point_depth_frag.shader"}});
}

void buildSkyboxProgram(Shader& shader, const std::string& definitions)
{
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/skybox_vert.shader", definitions},
                          {GL_FRAGMENT_SHADER, "src/Shader/skybox_frag.shader", definitions}});
}

// With tessellation stages in the program, draws must use GL_PATCHES. All four stages share the
// definitions, and their order in this list does not affect the link.
void buildTerrainProgram(Shader& shader, const std::string& definitions)
{
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/terrain_vert.shader", definitions},
                          {GL_FRAGMENT_SHADER, "src/Shader/terrain_frag.shader", definitions},
                          {GL_TESS_CONTROL_SHADER, "src/Shader/terrain_tcs.shader", definitions},
                          {GL_TESS_EVALUATION_SHADER, "src/Shader/terrain_tes.shader", definitions}});
}
