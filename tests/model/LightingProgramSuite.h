#pragma once

#include "gpu/Shader.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>
#include <glm/glm.hpp>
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

    // A sun depth map of one texel that shadows nothing, on the lit pass's unit, and the program
    // set to draw in model space seen from +z, lit by the sun head-on with only the ambient and
    // specular terms given: what a fragment shows is then easy to predict.
    void lightFlatly(const glm::vec3& ambient, const glm::vec3& specular)
    {
        glGenTextures(1, &sunDepth);
        glActiveTexture(GL_TEXTURE10);
        glBindTexture(GL_TEXTURE_2D, sunDepth);
        const float far = 1.0f;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &far);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glActiveTexture(GL_TEXTURE0);

        program->use();
        program->setMat4("modelMatrix", glm::mat4(1.0f));
        program->setMat4("lightSpaceMatrix", glm::mat4(1.0f));
        program->setInt("isAnimated", 0);
        program->setVec3("viewPos", glm::vec3(0.0f, 0.0f, 5.0f));
        program->setInt("shadowMap", 10);
        program->setInt("pointShadowMap", 11);
        program->setFloat("farPlane", 25.0f);
        program->setInt("pointLightOn", 0);
        program->setInt("normalMappingOn", 0);
        program->setVec3("dirLight.direction", glm::vec3(0.0f, 0.0f, -1.0f));
        program->setVec3("dirLight.color", glm::vec3(1.0f));
        program->setVec3("dirLight.ambient", ambient);
        program->setVec3("dirLight.diffuse", glm::vec3(0.0f));
        program->setVec3("dirLight.specular", specular);
    }

    // Undoes lightFlatly and leaves the context as the next test expects it.
    void unlight()
    {
        glDeleteTextures(1, &sunDepth);
        sunDepth = 0;
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0);
        glViewport(0, 0, 256, 256);
    }

    inline static Shader* program = nullptr;
    GLuint sunDepth = 0;
};
