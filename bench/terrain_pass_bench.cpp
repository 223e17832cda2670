// Times the terrain pass at the camera's start pose: wall clock around the pass with glFinish
// (llvmpipe's timer queries under-report fragment work). Optionally writes the frame, terrain
// and sky, as a PNG. Run from the repository root under an X server:
//   terrain_pass_bench [width height frames [frame.png]]
#include "common/Transforms.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "gpu/HiddenGLWindow.h"
#include "gpu/Shader.h"
#include "render/ShadowMaps.h"
#include "render/TerrainPass.h"
#include "scene/Lights.h"
#include "scene/TownTable.h"

#include <GL/glew.h>

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// CPU time of the whole process, all of llvmpipe's threads included: steadier than the wall
// clock when other programs share the machine.
double processCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

struct Target {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
};

Target makeTarget(int width, int height)
{
    Target target;
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glGenRenderbuffers(1, &target.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, target.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour);
    glGenRenderbuffers(1, &target.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    return target;
}

// An empty directional shadow map of the scene's size, cleared to the far depth.
GLuint makeShadowMap()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, ShadowMaps::sunMapSize, ShadowMaps::sunMapSize, 0,
        GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDeleteFramebuffers(1, &framebuffer);
    return texture;
}

// The sun's light box as the lights make it (the sun is never straight up or down here).
glm::mat4 sunLightSpace()
{
    const Lights::SunBox& box = Lights::sunBox;
    const glm::vec3 n = glm::normalize(town::sunDirection);
    const glm::mat4 view = transforms::lookAt(box.target - box.eyeDistance * n, box.target, glm::vec3(0.0f, 1.0f, 0.0f));
    return transforms::orthographic(-box.halfExtent, box.halfExtent, -box.halfExtent, box.halfExtent, box.nearPlane,
               box.farPlane)
        * view;
}

} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 800;
    const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;
    const char* imagePath = argc > 4 ? argv[4] : nullptr;

    HiddenGLWindow window(64, 64, "terrain pass");
    if (!window.ok()) {
        std::fprintf(stderr, "%s\n", window.error().c_str());
        return 1;
    }
    {
        Shader terrainShader;
        Shader skyShader;
        buildTerrainProgram(terrainShader);
        buildSkyboxProgram(skyShader);
        Terrain terrain(terrainShader, town::heightmapPath);
        Skybox sky;
        sky.setup(town::skyDirectory);
        const GLuint shadowMap = makeShadowMap();
        const Target target = makeTarget(width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, width, height);
        glEnable(GL_DEPTH_TEST);

        // The camera's start as the town places it, looking with yaw 90, pitch -15, fov 1.0471973.
        const town::CameraStart& cameraStart = town::cameraStart;
        const glm::vec3 eye(cameraStart.x, terrain.getHeight(cameraStart.x, cameraStart.z) + cameraStart.aboveGround,
            cameraStart.z);
        const float yaw = transforms::toRadians(90.0f);
        const float pitch = transforms::toRadians(-15.0f);
        const glm::vec3 front = glm::normalize(
            glm::vec3(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)));
        const glm::vec3 right = glm::normalize(glm::cross(front, glm::vec3(0.0f, 1.0f, 0.0f)));
        const glm::mat4 view = transforms::lookAt(eye, eye + front, glm::normalize(glm::cross(right, front)));
        const glm::mat4 projection = transforms::perspective(1.0471973f,
            static_cast<float>(width) / static_cast<float>(height), 0.1f, 1000.0f);
        const TessellationSettings settings
            = TerrainPass::tessellation(glm::vec3(eye.x, eye.y - terrain.getHeight(eye.x, eye.z), eye.z));
        const glm::mat4 lightSpace = sunLightSpace();

        GLuint primitives = 0;
        glGenQueries(1, &primitives);
        std::vector<double> times;
        std::vector<double> cpuTimes;
        GLuint generated = 0;
        for (int frame = 0; frame < frames + 1; ++frame) {
            // The terrain pass's state: GL_LESS with depth writes, no culling.
            glDepthFunc(GL_LESS);
            glDepthMask(GL_TRUE);
            glDisable(GL_CULL_FACE);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuMilliseconds();
            glBeginQuery(GL_PRIMITIVES_GENERATED, primitives);
            renderTerrainPass(&terrain, terrainShader, glm::mat4(1.0f), view, projection, shadowMap, lightSpace, settings);
            glEndQuery(GL_PRIMITIVES_GENERATED);
            glFinish();
            const auto end = std::chrono::steady_clock::now();
            const double cpuEnd = processCpuMilliseconds();
            glGetQueryObjectuiv(primitives, GL_QUERY_RESULT, &generated);
            if (frame > 0) { // the first frame compiles the shaders' variants
                times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                cpuTimes.push_back(cpuEnd - cpuStart);
            }
            // The sky pass's state: at the far plane behind everything, back faces culled.
            glEnable(GL_CULL_FACE);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_FALSE);
            sky.draw(skyShader, view, projection);
        }
        std::sort(times.begin(), times.end());
        std::sort(cpuTimes.begin(), cpuTimes.end());
        std::printf("terrain pass %dx%d, %d frames: wall median %.1f ms, min %.1f ms, max %.1f ms; cpu median %.1f ms; "
                    "%u triangles, %u draws of %u patches\n",
            width, height, frames, times[times.size() / 2], times.front(), times.back(), cpuTimes[cpuTimes.size() / 2], generated,
            terrain.resolution * terrain.resolution / terrain.patchesPerBatch, terrain.patchesPerBatch);

        if (imagePath != nullptr) {
            std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            stbi_flip_vertically_on_write(1);
            stbi_write_png(imagePath, width, height, 4, pixels.data(), width * 4);
        }
    }
    return 0;
}
