#include "environment/Skybox.h"

#include "common/Console.h"
#include "environment/SkyboxGeometry.h"
#include "gpu/Bindings.h"
#include "gpu/ImageDecoding.h"
#include "gpu/Shader.h"

#include <GL/glew.h>
#include <stb_image.h>

Skybox::Skybox() = default;

void Skybox::setup(const std::string& directory)
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * sky::cubeVertices.size(), sky::cubeVertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(bindings::skyboxAttribPosition);
    glVertexAttribPointer(bindings::skyboxAttribPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    GLint maxFaceSize = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &maxFaceSize);
    for (std::size_t i = 0; i < sky::faceFiles.size(); ++i) {
        const std::string path = directory + sky::faceFiles[i];
        int width = 0;
        int height = 0;
        int fileChannels = 0;
        // Always four channels: the upload reads RGBA rows, whatever the file holds.
        unsigned char* pixels = decodeImageFile(path, &width, &height, &fileChannels, 4, maxFaceSize);
        if (pixels == nullptr) {
            outLine("Cubemap texture failed to load at path: ", path);
            continue;
        }
        if (width != height) {
            // A cube face must be square; the GL would refuse the upload.
            outLine("Cubemap face is not square (", width, "x", height, ") at path: ", path);
        } else {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGBA, width, height, 0, GL_RGBA,
                GL_UNSIGNED_BYTE, pixels);
        }
        stbi_image_free(pixels);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    cubemapTexture = texture;
}

void Skybox::draw(Shader& shader, const glm::mat4& view, const glm::mat4& projection)
{
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    shader.use();
    shader.setMat4("view", sky::rotationOnly(view));
    shader.setMat4("projection", projection);
    shader.setInt("skybox", static_cast<int>(bindings::skyboxUnit));
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0 + bindings::skyboxUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemapTexture);
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}
