// Times the terrain pass at the camera's start pose through the pass profiler (wall clock
// between glFinish calls, as llvmpipe's timer queries under-report fragment work, and the
// process's CPU time). Optionally writes the frame, terrain and sky, as a PNG. Run from the
// repository root under an X server:
//   terrain_pass_bench [width height frames [frame.png]]
#include "app/ViewerCamera.h"
#include "camera/Camera.h"
#include "environment/Skybox.h"
#include "environment/Terrain.h"
#include "gpu/HiddenGLWindow.h"
#include "render/FrameContext.h"
#include "render/PassProfiler.h"
#include "render/ShadowMaps.h"
#include "render/SkyPass.h"
#include "render/TerrainPass.h"
#include "scene/Lights.h"
#include "scene/TownTable.h"

#include <GL/glew.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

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

// The sun's light-space matrix as the town's lights make it.
glm::mat4 sunLightSpace()
{
    DirectionalLight sun;
    sun.direction = town::sunDirection;
    Lights lights;
    lights.addDirectionalLight(sun);
    return lights.directionalLightSpaceMatrix();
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
        TerrainPass terrainPass;
        SkyPass skyPass;
        buildTerrainProgram(terrainPass.program);
        buildSkyboxProgram(skyPass.program);
        Terrain terrain(terrainPass.program, town::heightmapPath);
        Skybox sky;
        sky.setup(town::skyDirectory);
        // The sun's map as the frame has it, empty: cleared to the far depth.
        ShadowMaps maps;
        maps.init();
        glBindFramebuffer(GL_FRAMEBUFFER, maps.depthMapFBO);
        glViewport(0, 0, ShadowMaps::sunMapSize, ShadowMaps::sunMapSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        const Target target = makeTarget(width, height);
        terrainPass.state.framebuffer = target.framebuffer;
        skyPass.state.framebuffer = target.framebuffer;

        // The camera at the town's start, looking with yaw 90, pitch -15.
        Camera camera(static_cast<float>(viewerCamera::fieldOfView), viewerCamera::aspectOf(width, height),
            viewerCamera::nearPlane, viewerCamera::farPlane);
        const town::CameraStart& start = town::cameraStart;
        camera.position = glm::vec3(start.x, terrain.getHeight(start.x, start.z) + start.aboveGround, start.z);
        camera.yaw = 90.0f;
        camera.pitch = -15.0f;
        camera.updateCameraVectors();
        FrameContext frame;
        frame.width = width;
        frame.height = height;
        frame.eye = camera.position;
        frame.view = camera.getViewMatrix();
        frame.projection = camera.getProjectionMatrix();
        frame.viewProjection = frame.projection * frame.view;
        frame.lightSpaceMatrix = sunLightSpace();
        frame.directionalShadowMap = maps.depthMap;

        GLuint primitives = 0;
        glGenQueries(1, &primitives);
        PassProfiler profiler;
        GLuint generated = 0;
        for (int drawn = 0; drawn < frames + 1; ++drawn) {
            // What the lit pass leaves for the terrain: the frame's clear.
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glDepthMask(GL_TRUE);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            profiler.begin(Pass::Terrain);
            glBeginQuery(GL_PRIMITIVES_GENERATED, primitives);
            terrainPass.draw(frame, &terrain);
            glEndQuery(GL_PRIMITIVES_GENERATED);
            profiler.end(Pass::Terrain);
            glGetQueryObjectuiv(primitives, GL_QUERY_RESULT, &generated);
            if (drawn == 0) // the first frame compiles the shaders' variants
                profiler.reset();
            skyPass.draw(frame, &sky);
        }
        std::printf("terrain pass %dx%d, %d frames: wall median %.1f ms; cpu median %.1f ms; "
                    "%u triangles, %u draws of %u patches\n",
            width, height, frames, profiler.wallMilliseconds(Pass::Terrain),
            profiler.processCpuMilliseconds(Pass::Terrain), generated,
            terrain.resolution * terrain.resolution / terrain.patchesPerBatch, terrain.patchesPerBatch);

        if (imagePath != nullptr) {
            std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            stbi_flip_vertically_on_write(1);
            stbi_write_png(imagePath, width, height, 4, pixels.data(), width * 4);
        }
    }
    return 0;
}
