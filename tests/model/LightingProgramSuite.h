#pragma once

#include "gpu/Shader.h"
#include "support/GLTestEnvironment.h"

#include <gtest/gtest.h>

// A GL test suite that shares one build of the lighting program among its tests; building it
// is the costly part. Its compile messages are swallowed: the shader tests check those.
class LightingProgramSuite : public gltest::GLTest {
protected:
    static void SetUpTestSuite()
    {
        program = new Shader();
        testing::internal::CaptureStderr();
        buildLightingProgram(*program);
        testing::internal::GetCapturedStderr();
    }
    static void TearDownTestSuite()
    {
        delete program;
        program = nullptr;
    }

    inline static Shader* program = nullptr;
};
