#pragma once

#include "gpu/Shader.h"

#include <string>
#include <vector>

// A stage's file as read for a rebuild: its text, or why it could not be read.
struct StageSource {
    ShaderStage stage;
    bool read = false;
    std::string text;
    std::string error;
};

// Reads the files of a program's stages with readShaderFile, as start-up reads them. GL-free, so
// it can run off the frame.
std::vector<StageSource> readStageSources(const std::vector<ShaderStage>& stages);

// One program built again from sources read beforehand, beside the running one, which it
// replaces only once it has compiled and linked. When the driver compiles in parallel
// (GL_ARB_parallel_shader_compile or its KHR twin) each step only starts the driver's work and
// later polls ask GL_COMPLETION_STATUS whether it is done, so frames go on meanwhile; without it
// the first poll compiles and links at once.
class ProgramRebuild {
public:
    // Hands the sources to the driver; needs the current context.
    explicit ProgramRebuild(std::vector<StageSource> sources);
    // Deletes whatever was not swapped in.
    ~ProgramRebuild();
    ProgramRebuild(const ProgramRebuild&) = delete;
    ProgramRebuild& operator=(const ProgramRebuild&) = delete;

    // Whether this driver lets compiles run while frames go on.
    static bool parallelCompile();

    // Moves on as far as it can without waiting for the driver; true once it has finished,
    // either way.
    bool poll();
    bool finished() const { return state == State::Succeeded || state == State::Failed; }
    bool succeeded() const { return state == State::Succeeded; }
    // Why it failed: "path:line: message" lines, or a file that could not be read.
    const std::vector<std::string>& failures() const { return problems; }

    // Puts the new program in the shader's place, with the running program's uniform values, and
    // deletes the old one. Only after success; does nothing otherwise.
    void swapInto(Shader& shader);

private:
    enum class State { Compiling, Linking, Succeeded, Failed };

    bool compiled();
    bool linked();
    void release();

    std::vector<StageSource> sources;
    std::vector<unsigned> shaders;
    unsigned program = 0;
    State state = State::Compiling;
    bool parallel = false;
    std::vector<std::string> problems;
};
