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
// (the failure is reported on standard error with the driver's log).
unsigned compileShader(unsigned stageType, const std::string& path);

// The six programs of the scene.
void buildDepthProgram(Shader& shader);
void buildLightSourceProgram(Shader& shader);
void buildLightingProgram(Shader& shader);
void buildPointDepthProgram(Shader& shader);
void buildSkyboxProgram(Shader& shader);
void buildTerrainProgram(Shader& shader);
