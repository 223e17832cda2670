/*
 * Builds a replacement GL program in steps while the old one stays in use. The constructor starts
 * the compiles, poll() moves on through linking to success or failure, and swapInto() hands the
 * result to a Shader. The sources and shaders lists share their indices, which leads a failed
 * shader back to its file. Failures gather in problems.
 */
#include "gpu/ProgramRebuild.h"

#include "gpu/ObjectLabel.h"
#include "gpu/ShaderLog.h"
#include "gpu/UniformCopy.h"

#include <GL/glew.h>

#include <utility>

namespace {

// GL counts the closing NUL in the log length, so the text is cut at the first NUL: a log "abc"
// reports 4 and comes back as 3 characters.
std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

// Without the extension there is no status to ask for, so the answer is yes and the compile or
// link status query that follows does the waiting.
bool complete(GLuint object, bool isProgram, bool parallel)
{
    if (!parallel)
        return true;
    GLint done = GL_TRUE;
    if (isProgram)
        glGetProgramiv(object, GL_COMPLETION_STATUS_ARB, &done);
    else
        glGetShaderiv(object, GL_COMPLETION_STATUS_ARB, &done);
    return done == GL_TRUE;
}

} // namespace

// An unreadable file stays in the list with its reason, so the constructor can report all such
// files together.
std::vector<StageSource> readStageSources(const std::vector<ShaderStage>& stages)
{
    std::vector<StageSource> sources;
    for (const ShaderStage& stage : stages) {
        StageSource source;
        source.stage = stage;
        InputFile file = readShaderFile(stage.path);
        if (file.read()) {
            source.read = true;
            source.text = std::move(file.text);
        } else {
            source.error = file.reason;
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

bool ProgramRebuild::parallelCompile()
{
    return GLEW_ARB_parallel_shader_compile || GLEW_KHR_parallel_shader_compile;
}

ProgramRebuild::ProgramRebuild(std::vector<StageSource> stageSources)
    : sources(std::move(stageSources))
    , parallel(parallelCompile())
{
    // Checked before any shader is created: one unreadable file fails the whole rebuild without
    // work for the driver.
    for (const StageSource& source : sources)
        if (!source.read)
            problems.push_back(source.stage.path + ": cannot be read: " + source.error);
    if (!problems.empty() || sources.empty()) {
        if (sources.empty())
            problems.push_back("no stages to build");
        state = State::Failed;
        return;
    }
    for (const StageSource& source : sources) {
        const std::string text = sourceWithDefinitions(source.text, source.stage.definitions);
        const GLuint shader = glCreateShader(source.stage.type);
        const char* pointer = text.c_str();
        glShaderSource(shader, 1, &pointer, nullptr);
        glCompileShader(shader);
        shaders.push_back(shader);
    }
}

ProgramRebuild::~ProgramRebuild() { release(); }

// Leaves an empty list and a program of 0, so the destructor's call after a failed poll() deletes
// nothing twice.
void ProgramRebuild::release()
{
    for (unsigned shader : shaders)
        glDeleteShader(shader);
    shaders.clear();
    if (program != 0)
        glDeleteProgram(program);
    program = 0;
}

// The tests run in sequence, so one call can pass through both steps. compiled() and linked()
// return false while the driver is busy and also on failure, when they have set the state to
// Failed themselves.
bool ProgramRebuild::poll()
{
    if (state == State::Compiling && compiled())
        state = State::Linking;
    if (state == State::Linking && linked())
        state = State::Succeeded;
    if (state == State::Failed)
        release();
    return finished();
}

// Once every stage is done: their logs when any failed, else the link is started.
bool ProgramRebuild::compiled()
{
    // Reading the compile status of an unfinished shader would block, so all must be done before
    // the first is read.
    for (unsigned shader : shaders)
        if (!complete(shader, false, parallel))
            return false;
    for (size_t i = 0; i < shaders.size(); ++i) {
        GLint ok = 0;
        glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &ok);
        if (ok)
            continue;
        const StageSource& source = sources[i];
        for (std::string& line :
            compileLogLines(infoLog(shaders[i], false), source.stage.path, lineCount(source.stage.definitions)))
            problems.push_back(std::move(line));
    }
    if (!problems.empty()) {
        state = State::Failed;
        return false;
    }
    std::vector<ShaderStage> stages;
    for (const StageSource& source : sources)
        stages.push_back(source.stage);
    program = glCreateProgram();
    labelObject(GL_PROGRAM, program, programLabel(stages));
    for (unsigned shader : shaders)
        glAttachShader(program, shader);
    glLinkProgram(program);
    return true;
}

bool ProgramRebuild::linked()
{
    if (!complete(program, true, parallel))
        return false;
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::vector<ShaderStage> stages;
        for (const StageSource& source : sources)
            stages.push_back(source.stage);
        const std::string log = infoLog(program, true);
        problems.push_back("linking " + programLabel(stages) + ": " + (log.empty() ? "failed" : log));
        // One line per message: the log may hold several.
        std::string& last = problems.back();
        for (char& c : last)
            if (c == '\n')
                c = ' ';
        // A closing line break is a space by now and goes too: a log "a\nb\n" ends as "a b".
        while (!last.empty() && last.back() == ' ')
            last.pop_back();
        state = State::Failed;
        return false;
    }
    glValidateProgram(program);
    return true;
}

void ProgramRebuild::swapInto(Shader& shader)
{
    if (state != State::Succeeded || program == 0)
        return;
    // Must come before adopt(), which deletes the program the values are read from.
    copyUniformValues(shader.id, program);
    for (unsigned stage : shaders)
        glDeleteShader(stage); // they stay alive attached to the program
    shaders.clear();
    std::vector<ShaderStage> stages;
    for (const StageSource& source : sources)
        stages.push_back(source.stage);
    shader.adopt(program);
    shader.stages = std::move(stages);
    // The shader owns the program now; without this the destructor would delete it while in use.
    // The state stays Succeeded, which Shader::rebuild() still asks for after the swap.
    program = 0;
}
