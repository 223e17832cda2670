/*
 * Checks which light values reach a shader program, and in what order. The fixture fills the light
 * uniforms with a sentinel, then puts a recording function in the place of glUniform3f; a test
 * applies its lights and looks at both the recorded calls and the values read back from the
 * program. The recorder works on globals, so each test starts by clearing the list and ends by
 * restoring the real function.
 */
#include "scene/Lights.h"

#include "gpu/Shader.h"
#include "support/GLTestEnvironment.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace {

// Records the order of vec3 uploads by standing in for GLEW's entry point.
PFNGLUNIFORM3FPROC realUniform3f = nullptr;
// Global because a GL entry point is a plain function that gets no pointer to the fixture.
std::vector<GLint> uploadedLocations;
// Passes the call on, so that the values can also be read back from the program.
void GLAPIENTRY recordingUniform3f(GLint location, GLfloat x, GLfloat y, GLfloat z)
{
    uploadedLocations.push_back(location);
    realUniform3f(location, x, y, z);
}

// The order matters: it is the order in which the uploads are expected, sun before lamp.
const char* const lightUniforms[] = {"dirLight.direction", "dirLight.color", "dirLight.ambient",
    "dirLight.diffuse", "dirLight.specular", "pointLight.position", "pointLight.color", "pointLight.ambient",
    "pointLight.diffuse", "pointLight.specular", "pointLight.attenuation"};

class LightUpload : public gltest::GLTest {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        buildLightingProgram(shader);
        shader.use();
        // A sentinel in every light uniform, so that an upload shows.
        for (const char* name : lightUniforms) {
            // A uniform that the linked program does not use has location -1. Uploads to it are
            // ignored without an error, so a test of its value would mean nothing.
            ASSERT_GE(glGetUniformLocation(shader.id, name), 0) << name;
            glUniform3f(glGetUniformLocation(shader.id, name), -7.0f, -7.0f, -7.0f);
        }
        // Leaves no program current, so that a test can see applyTo make it current itself.
        glUseProgram(0);
        // The recorder goes in after the sentinels are written; otherwise they would count as
        // uploads. The real function must be saved first, as the recorder calls it.
        realUniform3f = glUniform3f;
        glUniform3f = recordingUniform3f;
        uploadedLocations.clear();
    }

    void TearDown() override
    {
        // Restored so that later tests neither call the recorder nor add to its list.
        glUniform3f = realUniform3f;
        glUseProgram(0);
        gltest::GLTest::TearDown();
    }

    // Reads from the named program directly, so the result does not depend on which program is
    // current.
    glm::vec3 read(const char* name) const
    {
        glm::vec3 value(0.0f);
        glGetUniformfv(shader.id, glGetUniformLocation(shader.id, name), &value.x);
        return value;
    }

    // Translates the locations back into names in the order of the calls. A uniform uploaded twice
    // appears twice.
    std::vector<std::string> uploadedNames() const
    {
        std::vector<std::string> names;
        for (GLint location : uploadedLocations)
            for (const char* name : lightUniforms)
                if (glGetUniformLocation(shader.id, name) == location)
                    names.push_back(name);
        return names;
    }

    static GLint currentProgram()
    {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    Shader shader;
};

// The five vectors differ from one another, so a value sent to the wrong uniform is noticed; the
// same holds for the six of the lamp.
DirectionalLight sun()
{
    DirectionalLight light;
    light.color = {1.0f, 0.9f, 0.7f};
    light.ambient = {0.2f, 0.21f, 0.22f};
    light.diffuse = {0.9f, 0.6f, 0.4f};
    light.specular = {0.9f, 0.9f, 0.8f};
    light.direction = {-0.4f, -0.6f, -0.2f};
    return light;
}

PointLight lamp()
{
    PointLight light;
    light.color = {1.0f, 0.95f, 0.9f};
    light.ambient = {0.2f, 0.2f, 0.25f};
    light.diffuse = {0.5f, 0.55f, 0.5f};
    light.specular = {1.0f, 0.8f, 1.0f};
    light.position = {5.8f, -80.1f, 19.4f};
    light.attenuation = {1.0f, 0.09f, 0.032f};
    return light;
}

TEST_F(LightUpload, WithNoLightsTheProgramIsMadeCurrentAndNothingIsSet)
{
    Lights lights;
    lights.applyTo(shader);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shader.id));
    EXPECT_TRUE(uploadedLocations.empty());
    for (const char* name : lightUniforms)
        EXPECT_EQ(read(name), glm::vec3(-7.0f)) << name;
}

TEST_F(LightUpload, FirstLightOfEachKindArrivesSunFirstThenLamp)
{
    Lights lights;
    lights.addDirectionalLight(sun());
    // A second sun in pure green: if it were uploaded too, the list of names would be longer, and
    // if it replaced the first, the colour would differ.
    DirectionalLight second = sun();
    second.color = glm::vec3(0.0f, 1.0f, 0.0f);
    lights.addDirectionalLight(second);
    lights.addPointLight(lamp());
    lights.applyTo(shader);

    EXPECT_EQ(currentProgram(), static_cast<GLint>(shader.id));
    EXPECT_EQ(uploadedNames(), std::vector<std::string>(std::begin(lightUniforms), std::end(lightUniforms)));
    EXPECT_EQ(read("dirLight.direction"), sun().direction);
    EXPECT_EQ(read("dirLight.color"), sun().color);
    EXPECT_EQ(read("dirLight.ambient"), sun().ambient);
    EXPECT_EQ(read("dirLight.diffuse"), sun().diffuse);
    EXPECT_EQ(read("dirLight.specular"), sun().specular);
    EXPECT_EQ(read("pointLight.position"), lamp().position);
    EXPECT_EQ(read("pointLight.color"), lamp().color);
    EXPECT_EQ(read("pointLight.ambient"), lamp().ambient);
    EXPECT_EQ(read("pointLight.diffuse"), lamp().diffuse);
    EXPECT_EQ(read("pointLight.specular"), lamp().specular);
    EXPECT_EQ(read("pointLight.attenuation"), lamp().attenuation);
}

TEST_F(LightUpload, OnlyAPointLightLeavesTheSunUniformsAlone)
{
    Lights lights;
    lights.addPointLight(lamp());
    lights.applyTo(shader);
    // Six of the eleven uniforms belong to the lamp; the sun's keep their sentinel.
    EXPECT_EQ(uploadedNames().size(), 6u);
    EXPECT_EQ(read("dirLight.direction"), glm::vec3(-7.0f));
    EXPECT_EQ(read("pointLight.attenuation"), lamp().attenuation);
}

} // namespace
