#pragma once

#include <glm/glm.hpp>

#include <string>

class Shader;

// The sky: a cube map of six face images drawn around the eye at the far plane, last in the
// main pass, turning with the camera but never moving with it.
class Skybox {
public:
    Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Builds the cube and loads right, left, top, bottom, front and back .png from directory.
    void setup(const std::string& directory);
    void draw(Shader& shader, const glm::mat4& view, const glm::mat4& projection);

    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned cubemapTexture = 0;
};
