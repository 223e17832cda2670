#pragma once

#include "common/InputFile.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// One stage of a program as it was built: the stage type, the GLSL file and the definitions
// put after the file's first line.
struct ShaderStage {
    ShaderStage() = default;
    ShaderStage(unsigned stageType, std::string stagePath, std::string stageDefinitions = std::string())
        : type(stageType)
        , path(std::move(stagePath))
        , definitions(std::move(stageDefinitions))
    {
    }

    unsigned type = 0;
    std::string path;
    std::string definitions;
};

class ProgramRebuild;
class ReportedLines;

// One linked OpenGL program with a cache of uniform locations. The setters apply to the
// current program, so callers call use() on the same Shader first.
class Shader {
public:
    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void use() const;
    int getUniformLocation(const std::string& name);

    void setMat4(const std::string& name, const glm::mat4& matrix);
    void setMat4v(const std::string& name, int count, unsigned char transpose, const float* values);
    void setVec3(const std::string& name, const glm::vec3& value);
    void setInt(const std::string& name, int value);
    void setFloat(const std::string& name, float value);

    // Takes a newly linked program in place of the running one, which is deleted. Locations
    // may differ in the new program, so the cache starts again.
    void adopt(unsigned program);
    enum class Rebuild { UnderWay, Swapped, Kept };
    // Builds the program again from its stages' files, a step a call, once a frame: the first
    // call reads the files as they are now and hands them to the driver; each call asks the
    // driver once whether it is done, and the call that finds it done swaps the new program in,
    // keeping the running program's uniform values, only if every stage compiled and the program
    // linked (Swapped). Otherwise the running program stays (Kept) and failures holds
    // "path:line: message" lines. Never waits for the driver.
    Rebuild rebuild(std::vector<std::string>* failures = nullptr);
    bool rebuilding() const { return pending != nullptr; }

    unsigned id = 0;
    std::unordered_map<std::string, int> uniformLocationCache;
    // What the program was built from, in build order, so it can be built again from the files.
    std::vector<ShaderStage> stages;

private:
    std::unique_ptr<ProgramRebuild> pending;
};

// A GLSL file's text, read the one way start-up and reloads read it: never blocking on a pipe,
// refusing what is not a regular file of a shader's size.
InputFile readShaderFile(const std::string& path);

// Compiles one stage from a GLSL file; returns the shader name even when compilation failed.
// A failure is reported on standard error, one line per line of the file the driver's log
// names, with the file's own line number (not one pushed down by the definitions), each line
// once across the builds that share reported. Definitions (whole lines such as
// "#define NO_ALPHA_CUT\n") go right after the file's first line, its #version: a variant of a
// program is the same file built with a definition, never a branch at run time.
unsigned compileShader(unsigned stageType, const std::string& path, const std::string& definitions = std::string(),
    ReportedLines* reported = nullptr);

// The text compileShader hands the driver for a file's content and its definitions.
std::string sourceWithDefinitions(std::string source, const std::string& definitions);

// The stages' files (and definitions) as one line, for labels and reports.
std::string programLabel(const std::vector<ShaderStage>& stages);

// Creates the program, compiles, attaches and links the stages in order, and remembers them in
// the shader. Every builder below goes through it; so can a program of any other stages. A link
// failure is reported only when every stage compiled: otherwise it says nothing new.
void buildProgram(Shader& shader, const std::vector<ShaderStage>& stages, ReportedLines* reported = nullptr);

// Marks the lighting program's variant for meshes whose diffuse texture has no texel under the
// alpha cut: it has no discard, so the driver can test depth before shading.
inline const char* const noAlphaCutDefinition = "#define NO_ALPHA_CUT\n";

// The six programs of the scene.
void buildDepthProgram(Shader& shader);
void buildLightSourceProgram(Shader& shader);
void buildLightingProgram(Shader& shader, const std::string& definitions = std::string());
// The lighting program and its variant without the alpha cut, with the same definitions besides;
// a mistake in their files is reported once, not once for each.
void buildLightingPrograms(Shader& withCut, Shader& withoutCut, const std::string& definitions = std::string());
void buildPointDepthProgram(Shader& shader);
void buildSkyboxProgram(Shader& shader, const std::string& definitions = std::string());
void buildTerrainProgram(Shader& shader, const std::string& definitions = std::string());
