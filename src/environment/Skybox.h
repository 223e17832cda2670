#pragma once

#include <glm/glm.hpp>

#include "gpu/TextureSource.h"

#include <string>
#include <vector>

class Shader;

// One face image read and decoded with no GL call, always as four channels (pixels null when
// it could not be read).
struct SkyFace {
    std::string path;
    std::unique_ptr<unsigned char, TextureSource::PixelsFree> pixels;
    int width = 0;
    int height = 0;
};
// The six faces in the cube map's order; maxFaceSize is the GL's cube-map limit.
std::vector<SkyFace> decodeSkyFaces(const std::string& directory, int maxFaceSize);

// The sky: a cube map of six face images drawn around the eye at the far plane, last in the
// main pass, turning with the camera but never moving with it.
class Skybox {
public:
    Skybox();
    Skybox(const Skybox&) = delete;
    Skybox& operator=(const Skybox&) = delete;

    // Builds the cube and loads right, left, top, bottom, front and back .png from directory.
    void setup(const std::string& directory);
    // The same from faces decoded beforehand, printing the same lines.
    void setup(std::vector<SkyFace> faces);
    // The largest cube face the current context takes.
    static int maxFaceSize();
    // Draws with whatever depth state is set: the sky pass's draws it at the far plane behind
    // everything (GL_LEQUAL, no depth writes).
    void draw(Shader& shader, const glm::mat4& view, const glm::mat4& projection);

    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned cubemapTexture = 0;
};
