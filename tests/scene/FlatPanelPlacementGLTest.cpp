// Opened panels flat across x (a polygon in the yz plane, as some exporters write a sign) stand
// with their lit side to the eye, whichever way their faces are wound.
#include "scene/AddedModels.h"

#include "SceneFixtures.h"

#include "camera/Camera.h"
#include "environment/Terrain.h"
#include "scene/AddedPlacement.h"
#include "scene/ObjectTransform.h"
#include "scene/Scene.h"
#include "support/GLTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using scenefixtures::townGroundHeight;

// A unit square in the x = 0 plane without normals (the importer makes them from the winding):
// wound to face +x, or -x.
std::string writePanel(const TempDir& dir, const std::string& name, bool facesPlusX)
{
    const std::string corners = "v 0 0 0\nv 0 1 0\nv 0 1 1\nv 0 0 1\n";
    return dir.write(name, corners + (facesPlusX ? "f 1 2 3 4\n" : "f 4 3 2 1\n"));
}

struct PanelCase {
    const char* name;
    bool facesPlusX;
};

std::ostream& operator<<(std::ostream& out, const PanelCase& c) { return out << c.name; }

class FlatPanel : public gltest::GLTest, public testing::WithParamInterface<PanelCase> {
protected:
    void SetUp() override
    {
        gltest::GLTest::SetUp();
        testing::internal::CaptureStdout();
        scene.frames.buildPrograms();
        scene.terrain = std::make_unique<Terrain>(scene.terrainShader, scenefixtures::writeFlatHeightmap(dir, 64, 40));
        camera.terrain = scene.terrain.get();
        testing::internal::GetCapturedStdout();
    }

    TempDir dir;
    Camera camera {1.0471973f, 1.0f, 0.1f, 1000.0f};
    Scene scene {&camera};
};

TEST_P(FlatPanel, TurnsItsLitSideToTheStart)
{
    const glm::vec3 eye(0.0f, townGroundHeight + 10.0f, 0.0f);
    const glm::vec3 front = glm::normalize(glm::vec3(0.3f, -0.26f, 0.92f));
    testing::internal::CaptureStdout();
    scene.added->add(writePanel(dir, "panel.obj", GetParam().facesPlusX), AddPlace::inStartRowsOf(eye, front, 0.577350f));
    scene.added->finishAll();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(scene.objects.size(), 1u);
    const SceneObject& object = scene.objects[0];
    const glm::mat4 turn = composeObjectMatrix(glm::vec3(0.0f), glm::vec3(1.0f), object.rotation);
    const glm::vec3 lit = glm::normalize(glm::vec3(turn * glm::vec4(GetParam().facesPlusX ? 1.0f : -1.0f, 0, 0, 0)));
    const glm::vec3 toEye = glm::normalize(glm::vec3(eye.x - object.position.x, 0.0f, eye.z - object.position.z));
    EXPECT_GT(glm::dot(lit, toEye), 0.95f) << "turned " << object.rotation.y << " degrees";
}

INSTANTIATE_TEST_SUITE_P(Windings, FlatPanel, testing::Values(PanelCase {"plusX", true}, PanelCase {"minusX", false}),
    [](const testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

} // namespace
