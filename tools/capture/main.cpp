// eldvarra-capture: renders the viewer's scene in a hidden window with a fixed time step,
// writes frames as PNG and prints timing figures as "name: value" lines.
#include "CaptureOptions.h"
#include "FrameStatistics.h"
#include "ProcessStatistics.h"

#include "animation/Animator.h"
#include "app/InputController.h"
#include "app/ViewerCamera.h"
#include "camera/Camera.h"
#include "gpu/Screenshot.h"
#include "scene/PassProfiler.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void printFigure(const char* name, double value)
{
    std::printf("%s: %.3f\n", name, value);
}

bool shouldWrite(const CaptureOptions& options, int frameNumber)
{
    if (options.outDir.empty())
        return false;
    if (options.every == 0)
        return frameNumber == options.frames;
    return frameNumber % options.every == 0;
}

void writeFrame(const CaptureOptions& options, int frameNumber)
{
    char name[64];
    std::snprintf(name, sizeof name, "frame_%05d.png", frameNumber);
    const std::string path = (std::filesystem::path(options.outDir) / name).string();
    if (!saveFramebufferPng(path, options.width, options.height))
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// The program's own CPU work of a frame without the driver: the camera's matrices, the
// animators' hierarchy walks and the uniform-location lookups of every object draw.
double ownCpuMillisecondsPerFrame(Scene& scene, Camera& camera)
{
    constexpr int repetitions = 200;
    const Clock::time_point start = Clock::now();
    float sink = 0.0f;
    for (int i = 0; i < repetitions; ++i) {
        const glm::mat4 viewProjection = camera.getProjectionMatrix() * camera.getViewMatrix();
        sink += viewProjection[0][0];
        for (SceneObject& object : scene.objects) {
            if (object.animated && object.animator)
                object.animator->update(0.0f);
            for (Shader* shader : {&scene.depthShader, &scene.pointDepthShader, &scene.lightingShader})
                sink += static_cast<float>(shader->getUniformLocation("modelMatrix"));
        }
    }
    if (sink == 12345.0f)
        std::printf("\n");
    return millisecondsSince(start) / repetitions;
}

} // namespace

int main(int argc, char** argv)
{
    const CaptureParse parsed = parseCaptureOptions(argc, argv);
    if (parsed.help) {
        std::fputs(captureUsage(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), captureUsage());
        return 2;
    }
    const CaptureOptions& options = parsed.options;
    if (!options.outDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.outDir, error);
        if (error) {
            std::fprintf(stderr, "cannot create %s: %s\n", options.outDir.c_str(), error.message().c_str());
            return 2;
        }
    }

    if (!glfwInit()) {
        std::fprintf(stderr, "no window system (run under Xvfb)\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(options.width, options.height, "eldvarra-capture", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "cannot create an OpenGL 4.5 core window\n");
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        std::fprintf(stderr, "cannot load the OpenGL functions\n");
        glfwTerminate();
        return 1;
    }
    glGetError();

    int status = 0;
    {
        Camera camera(static_cast<float>(viewerCamera::fieldOfView),
            viewerCamera::aspectOf(options.width, options.height), viewerCamera::nearPlane, viewerCamera::farPlane);
        InputController input(&camera);
        std::unique_ptr<Scene> scene;
        if (!options.baseline) {
            scene = std::make_unique<Scene>(&camera);
            scene->setup();
            input.scene = scene.get();
        }
        pointLightOn = options.pointLight;
        normalMappingOn = options.normalMapping;
        if (options.wireframe) {
            input.wireframe = true;
            input.port.applyWireframe(true);
        }

        // A recorded path plays by its own time stamps on a clock that advances by the fixed step.
        float sceneClock = 0.0f;
        if (!options.pathFile.empty() && camera.loadPath(options.pathFile))
            camera.startPlayback(sceneClock);

        const float step = static_cast<float>(options.step);
        std::vector<double> frameMilliseconds;
        frameMilliseconds.reserve(static_cast<size_t>(options.frames));
        double startupSeconds = 0.0;
        Clock::time_point frameStart = Clock::now();
        for (int frame = 1; frame <= options.frames; ++frame) {
            if (camera.playing && !camera.updatePlayback(sceneClock))
                camera.stopPlayback();
            glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (scene)
                scene->renderFrame(options.width, options.height, step);
            if (shouldWrite(options, frame))
                writeFrame(options, frame);
            glfwSwapBuffers(window);
            glfwPollEvents();
            if (frame == 1)
                startupSeconds = secondsSinceProcessStart();
            const Clock::time_point now = Clock::now();
            frameMilliseconds.push_back(std::chrono::duration<double, std::milli>(now - frameStart).count());
            frameStart = now;
            sceneClock += step;
        }
        // The first frame carries the whole set-up; it is start-up, not a frame time.
        if (frameMilliseconds.size() > 1)
            frameMilliseconds.erase(frameMilliseconds.begin());

        printFigure("startup_s", startupSeconds);
        printFigure("frames", options.frames);
        printFigure("frame_ms_median", median(frameMilliseconds));
        printFigure("frame_ms_p95", percentile(frameMilliseconds, 0.95));
        printFigure("frame_ms_mean", mean(frameMilliseconds));

        if (scene && options.profileFrames > 0) {
            PassProfiler profiler;
            for (int frame = 0; frame < options.profileFrames; ++frame) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                scene->renderFrame(options.width, options.height, step, &profiler);
                glfwSwapBuffers(window);
                glfwPollEvents();
            }
            profiler.printFigures(stdout);
            printFigure("cpu_ms_frame", ownCpuMillisecondsPerFrame(*scene, camera));
        }
        printFigure("peak_rss_mb", peakResidentMegabytes());
        std::fflush(stdout);
        if (glGetError() != GL_NO_ERROR)
            status = 3;
    }
    glfwTerminate();
    return status;
}
