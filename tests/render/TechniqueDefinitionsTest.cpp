#include "render/SunShadowBox.h"
#include "render/TechniqueDefinitions.h"
#include "render/TechniqueSettingTable.h"
#include "render/TechniqueUniformValues.h"

#include "TechniqueSettingRows.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using techniquerows::withSetting;

struct DefinitionCase {
    const char* setting;
    glm::vec3 value;
    // What the window programs are built with; empty for the default programs.
    const char* definitions;
};

const DefinitionCase definitionCases[] = {
    // Uniforms the default programs have, or no program at all.
    {"sun.azimuth", glm::vec3(90.0f), ""},
    {"sun.elevation", glm::vec3(30.0f), ""},
    {"lamp.color", glm::vec3(0.2f, 0.4f, 0.6f), ""},
    {"lamp.reach", glm::vec3(100.0f), ""},
    {"sunShadow.mapSize", glm::vec3(1024.0f), ""},
    {"lampShadow.mapSize", glm::vec3(256.0f), ""},
    {"shadow.redraw", glm::vec3(1.0f), ""},
    {"terrain.minTessLevel", glm::vec3(4.0f), ""},
    {"terrain.maxTessLevel", glm::vec3(20.0f), ""},
    {"terrain.minDistance", glm::vec3(10.0f), ""},
    {"terrain.maxDistance", glm::vec3(300.0f), ""},
    // Constants of the default programs: the ground's tint and ambient share among them.
    {"sun.color", glm::vec3(1.0f, 0.45f, 0.35f), "#define TECHNIQUE_SETTINGS\n"},
    {"light.ambient", glm::vec3(0.4f), "#define TECHNIQUE_SETTINGS\n"},
    {"sunShadow.bias", glm::vec3(2.0f), "#define TECHNIQUE_SETTINGS\n"},
    {"sunShadow.groundBias", glm::vec3(0.5f), "#define TECHNIQUE_SETTINGS\n"},
    {"lampShadow.bias", glm::vec3(3.0f), "#define TECHNIQUE_SETTINGS\n"},
    {"terrain.segmentsPerScreenHeight", glm::vec3(80.0f), "#define TECHNIQUE_SETTINGS\n"},
    {"surface.normalStrength", glm::vec3(0.5f), "#define TECHNIQUE_SETTINGS\n"},
    // Filters other than the default count.
    {"sunShadow.filter", glm::vec3(1.0f), "#define SUN_SHADOW_TAPS_1\n"},
    {"sunShadow.filter", glm::vec3(4.0f), "#define SUN_SHADOW_TAPS_4\n"},
    {"sunShadow.filter", glm::vec3(16.0f), "#define SUN_SHADOW_TAPS_16\n"},
    {"sunShadow.groundFilter", glm::vec3(1.0f), "#define GROUND_SHADOW_TAPS_1\n"},
    {"sunShadow.groundFilter", glm::vec3(4.0f), "#define GROUND_SHADOW_TAPS_4\n"},
    {"sunShadow.groundFilter", glm::vec3(9.0f), "#define GROUND_SHADOW_TAPS_9\n"},
    {"lampShadow.filter", glm::vec3(1.0f), "#define LAMP_SHADOW_TAPS_1\n"},
    {"lampShadow.filter", glm::vec3(16.0f), "#define LAMP_SHADOW_TAPS_16\n"},
};

TEST(TechniqueDefinitions, EmptyAtTheDefaults)
{
    EXPECT_EQ(techniqueDefinitions(TechniqueSettings()), "");
    // A filter set to its default count again is the default program.
    TechniqueSettings settings;
    settings.sunShadowFilter = 9;
    settings.groundShadowFilter = 16;
    settings.lampShadowFilter = 4;
    EXPECT_EQ(techniqueDefinitions(settings), "");
}

TEST(TechniqueDefinitions, EachSettingGivesItsDefinition)
{
    for (const DefinitionCase& c : definitionCases)
        EXPECT_EQ(techniqueDefinitions(withSetting(c.setting, c.value)), c.definitions)
            << c.setting << " = " << c.value.x;
}

// A setting added to the table later gets a row here, so that whether the programs need a
// variant for it is a decision, not an accident.
TEST(TechniqueDefinitions, EverySettingOfTheTableHasARow)
{
    std::set<std::string> covered;
    for (const DefinitionCase& c : definitionCases)
        covered.insert(c.setting);
    for (const TechniqueSettingInfo& info : techniqueSettingTable())
        EXPECT_EQ(covered.count(info.name), 1u) << info.name;
}

TEST(TechniqueDefinitions, SeveralChangesGiveEachLineOnce)
{
    TechniqueSettings settings;
    settings.sunShadowBias = 2.0f;
    settings.normalStrength = 0.0f;
    settings.sunShadowFilter = 16;
    settings.groundShadowFilter = 1;
    settings.lampShadowFilter = 16;
    EXPECT_EQ(techniqueDefinitions(settings),
        "#define TECHNIQUE_SETTINGS\n#define SUN_SHADOW_TAPS_16\n#define GROUND_SHADOW_TAPS_1\n"
        "#define LAMP_SHADOW_TAPS_16\n");
}

const TechniqueUniformValue* valueOf(const std::vector<TechniqueUniformValue>& values, const std::string& name)
{
    for (const TechniqueUniformValue& value : values)
        if (name == value.name)
            return &value;
    ADD_FAILURE() << "no uniform " << name;
    return nullptr;
}

// At the defaults every uniform is exactly what the town sets or the constant the default
// programs hold, so a frame drawn back at the defaults is the town's own.
TEST(TechniqueUniformValues, AreTheTownsOwnAtTheDefaults)
{
    const std::vector<TechniqueUniformValue> values = techniqueUniformValues(TechniqueSettings());
    const struct {
        const char* name;
        glm::vec3 value;
    } town[] = {
        {"dirLight.direction", {-0.4f, -0.6f, -0.2f}},
        {"dirLight.color", {1.0f, 0.9f, 0.7f}},
        {"dirLight.ambient", {0.2f, 0.2f, 0.2f}},
        {"pointLight.color", {1.0f, 1.0f, 1.0f}},
        {"pointLight.ambient", {0.2f, 0.2f, 0.2f}},
        {"pointLight.attenuation", {1.0f, 0.09f, 0.032f}},
        {"lightDir", {1.0f, 1.0f, 1.0f}},
        {"sunShadowBiasScale", {1.0f, 0.0f, 0.0f}},
        {"groundShadowBiasScale", {1.0f, 0.0f, 0.0f}},
        {"lampShadowBiasScale", {1.0f, 0.0f, 0.0f}},
        {"normalStrength", {1.0f, 0.0f, 0.0f}},
        {"segmentsPerScreenHeight", {40.0f, 0.0f, 0.0f}},
        {"groundAmbient", {0.3f, 0.0f, 0.0f}},
        {"groundSunTint", {1.0f, 1.0f, 1.0f}},
    };
    EXPECT_EQ(values.size(), std::size(town));
    for (const auto& expected : town) {
        if (const TechniqueUniformValue* value = valueOf(values, expected.name)) {
            EXPECT_EQ(value->value, expected.value) << expected.name;
        }
    }
}

TEST(TechniqueUniformValues, TheGroundFollowsTheLights)
{
    EXPECT_NEAR(groundAmbientShare(withSetting("light.ambient", glm::vec3(0.4f))), 0.6f, 1e-6f);
    EXPECT_NEAR(groundAmbientShare(withSetting("light.ambient", glm::vec3(0.0f))), 0.0f, 1e-6f);
    const glm::vec3 tint = groundSunTint(withSetting("sun.color", glm::vec3(1.0f, 0.45f, 0.35f)));
    EXPECT_NEAR(tint.x, 1.0f, 1e-6f);
    EXPECT_NEAR(tint.y, 0.5f, 1e-6f);
    EXPECT_NEAR(tint.z, 0.5f, 1e-6f);
}

// The ground's light turns with the sun: a change of azimuth alone turns it about the vertical
// by as much, and any move keeps its length and its angle to the sun.
TEST(GroundLightDirection, TurnsWithTheSun)
{
    TechniqueSettings quarter;
    quarter.sunAzimuth = TechniqueSettings::defaultSunAzimuth + 90.0f;
    const glm::vec3 turned = groundLightDirection(quarter);
    // (1, 1, 1) turned a quarter about +y, from +x toward +z.
    EXPECT_NEAR(turned.x, -1.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 1.0f, 1e-5f);

    const glm::vec3 ground = glm::normalize(glm::vec3(1.0f));
    const float angleToTownSun = glm::dot(ground, -glm::normalize(sunDirection(TechniqueSettings())));
    for (const glm::vec2& sun : {glm::vec2(0.0f, 30.0f), glm::vec2(206.5f, 53.3f), glm::vec2(300.0f, 80.0f),
             glm::vec2(26.5650501f, 10.0f)}) {
        TechniqueSettings settings;
        settings.sunAzimuth = sun.x;
        settings.sunElevation = sun.y;
        const glm::vec3 light = groundLightDirection(settings);
        EXPECT_NEAR(glm::length(light), std::sqrt(3.0f), 1e-5f) << sun.x << ", " << sun.y;
        EXPECT_NEAR(glm::dot(glm::normalize(light), -glm::normalize(sunDirection(settings))), angleToTownSun, 1e-5f)
            << sun.x << ", " << sun.y;
    }
}

const SunShadowBox box {glm::vec3(0.0f, -84.3137f, 25.0f), 30.0f, 20.0f, 1.0f, 90.0f};

TEST(FrameLightSpaceMatrix, IsTheTownsOwnWhileTheSunStaysPut)
{
    // Not a matrix the box would give: the town's is handed back as it is.
    const glm::mat4 town = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(frameLightSpaceMatrix(town, box, TechniqueSettings()), town);
    TechniqueSettings others;
    others.sunColor = glm::vec3(0.5f);
    others.sunMapSize = 1024;
    EXPECT_EQ(frameLightSpaceMatrix(town, box, others), town);
    TechniqueSettings moved;
    moved.sunAzimuth = 100.0f;
    // Without a box there is nothing to aim.
    EXPECT_EQ(frameLightSpaceMatrix(town, std::nullopt, moved), town);
}

// A moved sun looks along its new direction at the box's centre: the centre falls in the middle
// of the map, and points along the light share its texel.
TEST(FrameLightSpaceMatrix, LooksAlongTheMovedSun)
{
    for (const glm::vec2& sun : {glm::vec2(0.0f, 30.0f), glm::vec2(206.5f, 53.3f), glm::vec2(300.0f, 80.0f)}) {
        TechniqueSettings settings;
        settings.sunAzimuth = sun.x;
        settings.sunElevation = sun.y;
        const glm::mat4 matrix = frameLightSpaceMatrix(glm::mat4(1.0f), box, settings);
        const glm::vec3 along = glm::normalize(sunDirection(settings));
        const glm::vec4 centre = matrix * glm::vec4(box.target, 1.0f);
        const glm::vec4 further = matrix * glm::vec4(box.target + 10.0f * along, 1.0f);
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        EXPECT_NEAR(further.x, 0.0f, 1e-5f);
        EXPECT_NEAR(further.y, 0.0f, 1e-5f);
        EXPECT_GT(further.z, centre.z);
        // A step across the light moves across the map.
        const glm::vec3 across = glm::normalize(glm::cross(along, glm::vec3(0.0f, 1.0f, 0.0f)));
        const glm::vec4 aside = matrix * glm::vec4(box.target + 10.0f * across, 1.0f);
        EXPECT_NEAR(std::hypot(aside.x, aside.y), 10.0f / box.halfExtent, 1e-4f);
    }
}

} // namespace
