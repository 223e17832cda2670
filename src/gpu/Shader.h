#pragma once

#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

// One linked OpenGL program with a cache of uniform locations. The setters apply to the
// current program, so callers call use() on the same Shader first.
class Shader {
public:
    Shader() = default;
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

    unsigned id = 0;
    std::unordered_map<std::string, int> uniformLocationCache;
};

// Compiles one stage from a GLSL file; returns the shader name even when compilation failed
// (the failure is reported on standard error with the driver's log). Definitions (whole lines
// such as "#define NO_ALPHA_CUT\n") go right after the file's first line, its #version: a
// variant of a program is the same file built with a definition, never a branch at run time.
unsigned compileShader(unsigned stageType, const std::string& path, const std::string& definitions = std::string());

// Marks the lighting program's variant for meshes whose diffuse texture has no texel under the
// alpha cut: it has no discard, so the driver can test depth before shading.
inline const char* const noAlphaCutDefinition = "#define NO_ALPHA_CUT\n";

// The six programs of the scene.
void buildDepthProgram(Shader& shader);
void buildLightSourceProgram(Shader& shader);
void buildLightingProgram(Shader& shader, const std::string& definitions = std::string());
void buildPointDepthProgram(Shader& shader);
void buildSkyboxProgram(Shader& shader, const std::string& definitions = std::string());
void buildTerrainProgram(Shader& shader, const std::string& definitions = std::string());
