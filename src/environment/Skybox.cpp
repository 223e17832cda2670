/*
 * Loads six images into a cube map and draws them on a cube around the scene. Decoding fills a
 * list of faces without touching the Skybox object, and setup then uploads that list and creates
 * the cube's vertex buffer. A face that failed to decode travels on with null pixels and is
 * reported only in setup. Setup, maxFaceSize and draw need a current GL context, and setup must
 * come before draw.
 */
#include "environment/Skybox.h"

#include "common/Console.h"
#include "environment/SkyboxGeometry.h"
#include "gpu/Bindings.h"
#include "gpu/ImageDecoding.h"
#include "gpu/ObjectLabel.h"
#include "gpu/Shader.h"

#include <GL/glew.h>

Skybox::Skybox() = default;

std::vector<SkyFace> decodeSkyFaces(const std::string& directory, int maxFaceSize)
{
    std::vector<SkyFace> faces(sky::faceFiles.size());
    for (std::size_t i = 0; i < sky::faceFiles.size(); ++i) {
        SkyFace& face = faces[i];
        face.path = directory + sky::faceFiles[i];
        int fileChannels = 0;
        // Always four channels: the upload reads RGBA rows, whatever the file holds.
        face.pixels.reset(decodeImageFile(face.path, &face.width, &face.height, &fileChannels, 4, maxFaceSize));
    }
    return faces;
}

int Skybox::maxFaceSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &size);
    return size;
}

// Does both stages in one call; the overload below takes faces that were decoded beforehand, for
// example on another thread.
void Skybox::setup(const std::string& directory) { setup(decodeSkyFaces(directory, maxFaceSize())); }

void Skybox::setup(std::vector<SkyFace> faces)
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    labelObject(GL_VERTEX_ARRAY, vao, "sky cube");
    labelObject(GL_BUFFER, vbo, "sky cube corners");
    glBufferData(GL_ARRAY_BUFFER, sizeof(float) * sky::cubeVertices.size(), sky::cubeVertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(bindings::skyboxAttribPosition);
    // The vertex array remembers the buffer bound at this moment, so draw only has to bind vao.
    // The null pointer means offset 0 in that buffer.
    glVertexAttribPointer(bindings::skyboxAttribPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    labelObject(GL_TEXTURE, texture, "sky cube map");
    for (std::size_t i = 0; i < faces.size() && i < sky::faceFiles.size(); ++i) {
        SkyFace& face = faces[i];
        if (!face.pixels) {
            outLine("Cubemap texture failed to load at path: ", face.path);
            // Goes on to the next face, so one run reports each face that failed.
            continue;
        }
        if (face.width != face.height) {
            // A cube face must be square; the GL would refuse the upload.
            outLine("Cubemap face is not square (", face.width, "x", face.height, ") at path: ", face.path);
        } else {
            // The face's index selects its side, in GL's order +X, -X, +Y, -Y, +Z, -Z: index 2 is
            // uploaded as +Y. The order of sky::faceFiles must therefore match.
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i), 0, GL_RGBA, face.width, face.height, 0,
                GL_RGBA, GL_UNSIGNED_BYTE, face.pixels.get());
        }
        // The cube map holds its own copy; nothing keeps the decoded face.
        face.pixels.reset();
    }
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
    // setting the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps filtering at a face's border from blending in texels of its opposite edge,
    // which could show as seams.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    cubemapTexture = texture;
}

void Skybox::draw(Shader& shader, const glm::mat4& view, const glm::mat4& projection)
{
    shader.use();
    shader.setMat4("view", sky::rotationOnly(view));
    shader.setMat4("projection", projection);
    shader.setInt("skybox", static_cast<int>(bindings::skyboxUnit));
    glBindVertexArray(vao);
    glActiveTexture(GL_TEXTURE0 + bindings::skyboxUnit);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubemapTexture);
    // Six sides of two triangles with three corners each make 36 vertices. No depth state is set
    // here, so the caller's applies.
    glDrawArrays(GL_TRIANGLES, 0, 36);
    glBindVertexArray(0);
}
