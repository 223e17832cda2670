/*
 * Builds GL programs from GLSL files, sets their uniforms and rebuilds them while they are in use.
 * The functions for single programs list the files and definitions, and buildProgram compiles,
 * links and records them in the Shader. rebuild() later reads the recorded stages again and drives
 * a ProgramRebuild until adopt() takes over the new program. The uniform setters share a cache of
 * locations and write to the program in use, so use() must come before them.
 */
#include "gpu/Shader.h"

#include "common/Console.h"
#include "gpu/ObjectLabel.h"
#include "gpu/ProgramRebuild.h"
#include "gpu/ShaderLog.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <utility>
#include <vector>

namespace {

// Far beyond any GLSL file of the viewer; a file this large is not a shader.
constexpr std::size_t sourceLimitBytes = 1024 * 1024;

// Without a list of reported lines, each line is printed; with one, firstTime() decides.
void say(ReportedLines* reported, const std::string& line)
{
    if (!reported || reported->firstTime(line))
        errLine(line);
}

// Link failures are not silent: the driver's log names what did not match between stages.
void reportLinkFailure(GLuint program, const std::vector<ShaderStage>& stages, ReportedLines* reported)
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
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    // Trailing breaks go first, then the inner ones become spaces: "a\nb\n" prints as "a b".
    while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
        log.pop_back();
    for (char& c : log)
        if (c == '\n')
            c = ' ';
    say(reported, "Error in linking program of " + programLabel(stages) + ": " + log);
}

// Waits for the driver if the compile is still running, as the status is known only at its end.
bool compiledWell(GLuint shader)
{
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status != 0;
}

} // namespace

InputFile readShaderFile(const std::string& path) { return readInputFile(path, sourceLimitBytes); }

// Stages "a" with the definitions "X\nY\n" and "b" with none give "a (X; Y), b".
std::string programLabel(const std::vector<ShaderStage>& stages)
{
    std::string label;
    for (const ShaderStage& stage : stages) {
        label += (label.empty() ? "" : ", ") + stage.path;
        if (stage.definitions.empty())
            continue;
        // One line, for reports: the definitions' line breaks become "; ".
        std::string definitions = stage.definitions.substr(0, stage.definitions.find_last_not_of('\n') + 1);
        for (std::size_t at = definitions.find('\n'); at != std::string::npos; at = definitions.find('\n', at))
            definitions.replace(at, 1, "; ");
        label += " (" + definitions + ")";
    }
    return label;
}

Shader::Shader() = default;

Shader::~Shader()
{
    // A rebuild still under way owns shaders, and perhaps a program, of its own. Destroying it
    // deletes them, so the context must still be current here.
    pending.reset();
    if (id != 0)
        glDeleteProgram(id);
}

// Locations belong to one linked program, and the new one may number the same uniforms
// differently, so the cache goes with the old program. The second test keeps a program that is
// handed in again from being deleted.
void Shader::adopt(unsigned program)
{
    if (id != 0 && id != program)
        glDeleteProgram(id);
    id = program;
    uniformLocationCache.clear();
}

// To be called again until it returns something other than UnderWay: the first call reads the
// files and starts the build, later ones only poll it. On Kept the running program and its
// recorded stages are unchanged, so the next call starts afresh from the same files.
Shader::Rebuild Shader::rebuild(std::vector<std::string>* failures)
{
    if (!pending)
        pending = std::make_unique<ProgramRebuild>(readStageSources(stages));
    if (!pending->poll())
        return Rebuild::UnderWay;
    // Leaves pending null, which is what makes the next call start a new rebuild.
    const std::unique_ptr<ProgramRebuild> done = std::move(pending);
    // Replaces the caller's list, so a success leaves it empty.
    if (failures)
        *failures = done->failures();
    // Does nothing after a failure, so it needs no test here.
    done->swapInto(*this);
    return done->succeeded() ? Rebuild::Swapped : Rebuild::Kept;
}

void Shader::use() const { glUseProgram(id); }

// A name the program does not use gives -1. That is cached as well, and GL ignores values set at
// location -1, so setting such a uniform has no effect.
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
    // glm stores matrices column by column, as GL expects, so no transpose is needed.
    glUniformMatrix4fv(getUniformLocation(name), 1, GL_FALSE, glm::value_ptr(matrix));
}

// values must hold 16 floats for each matrix, so a count of 4 reads 64. With transpose set, GL
// takes them row by row.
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
    // GLSL wants #version ahead of other code, so the definitions go below that line: "V\nB" with
    // "D\n" becomes "V\nD\nB". They need a closing line break of their own, or the last one would
    // run into the file's second line.
    source.insert(lineEnd + 1, definitions);
    return source;
}

// Returns the shader even when it did not compile; the caller checks it with compiledWell and
// deletes it.
unsigned compileShader(
    unsigned stageType, const std::string& path, const std::string& definitions, ReportedLines* reported)
{
    // A file that cannot be read compiles as an empty text, and the driver's log says so.
    const std::string source = sourceWithDefinitions(readShaderFile(path).text, definitions);
    const GLuint shader = glCreateShader(stageType);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    if (!compiledWell(shader)) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
        if (length > 0)
            glGetShaderInfoLog(shader, length, nullptr, log.data());
        log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
        const std::string prefix = "Error in compileShader for " + path + ": ";
        const std::vector<CompileMessage> messages = compileMessages(log, lineCount(definitions));
        // A failure without any message in its log still prints the prefix, so it does not pass
        // unseen.
        if (messages.empty())
            say(reported, prefix);
        for (const CompileMessage& message : messages)
            say(reported, prefix + message.driverText);
    }
    return shader;
}

// The id is overwritten without deleting a former program, so the Shader passed in should hold
// none yet; replacing one is the work of rebuild() and adopt().
void buildProgram(Shader& shader, const std::vector<ShaderStage>& stages, ReportedLines* reported)
{
    shader.id = glCreateProgram();
    labelObject(GL_PROGRAM, shader.id, programLabel(stages));
    std::vector<GLuint> compiled;
    compiled.reserve(stages.size());
    for (const ShaderStage& stage : stages)
        compiled.push_back(compileShader(stage.type, stage.path, stage.definitions, reported));
    bool everyStageCompiled = true;
    for (GLuint stageShader : compiled) {
        glAttachShader(shader.id, stageShader);
        everyStageCompiled = everyStageCompiled && compiledWell(stageShader);
    }
    glLinkProgram(shader.id);
    // A stage that did not compile makes the link fail too, and its errors are already out, so the
    // link log is printed only when it tells something new.
    if (everyStageCompiled)
        reportLinkFailure(shader.id, stages, reported);
    glValidateProgram(shader.id);
    // Attached shaders are only marked here and go when the program does.
    for (GLuint stageShader : compiled)
        glDeleteShader(stageShader);
    // rebuild() takes its files from this list. It is recorded after a failed build too, so a
    // corrected file can still be picked up.
    shader.stages = stages;
}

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

void buildLightingProgram(Shader& shader, const std::string& definitions)
{
    // Both stages get the same definitions, so declarations that depend on them agree when the
    // stages are linked.
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/lighting_vert.shader", definitions},
                          {GL_FRAGMENT_SHADER, "src/Shader/lighting_frag.shader", definitions}});
}

void buildLightingPrograms(Shader& withCut, Shader& withoutCut, const std::string& definitions)
{
    // Shared by both builds, because the two variants compile the same files and one mistake would
    // otherwise be reported twice.
    ReportedLines reported;
    const std::vector<ShaderStage> stages = {{GL_VERTEX_SHADER, "src/Shader/lighting_vert.shader", definitions},
        {GL_FRAGMENT_SHADER, "src/Shader/lighting_frag.shader", definitions}};
    buildProgram(withCut, stages, &reported);
    std::vector<ShaderStage> variant = stages;
    // The extra definition becomes part of the recorded stages, so a rebuild of withoutCut stays
    // the same variant.
    for (ShaderStage& stage : variant)
        stage.definitions = noAlphaCutDefinition + definitions;
    buildProgram(withoutCut, variant, &reported);
}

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

void buildTerrainProgram(Shader& shader, const std::string& definitions)
{
    // The order here shows only in the label and the reports; the link goes by stage type, so the
    // tessellation stages may follow the fragment stage.
    buildProgram(shader, {{GL_VERTEX_SHADER, "src/Shader/terrain_vert.shader", definitions},
                          {GL_FRAGMENT_SHADER, "src/Shader/terrain_frag.shader", definitions},
                          {GL_TESS_CONTROL_SHADER, "src/Shader/terrain_tcs.shader", definitions},
                          {GL_TESS_EVALUATION_SHADER, "src/Shader/terrain_tes.shader", definitions}});
}
