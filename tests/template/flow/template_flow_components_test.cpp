/*
 * Checks two separate things: that the flow components register under the expected names, and that
 * the authored camera content works with the camera manager. The registry test needs no scene. The
 * camera tests share a fixture that loads and compiles the content folder, after which a prefab is
 * instantiated by id. Calls on the manager then change the camera state, and frames are run before
 * the brain or the star objects are read.
 */
#include "engine/core/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/camera_noise.h"
#include "engine/render/particle_system.h"
#include "engine/render/virtual_camera.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/template_flow_components.h"
#include "tests/template/flow/flow_scene.h"
#include "tests/template/ui/authored_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using Scene = testing::FlowScene;

TEST(TemplateFlowComponents, RegistersTheGraphsTheManagersAndTheCube) {
    pulley::ComponentRegistry registry;
    RegisterTemplateFlowComponents(registry);
    for (const char* name :
         {"TemplateGraph", "DemoGraph", "DemoFlowManager", "DemoGameManager", "DemoUIManager",
          "DemoCameraManager", "DemoPoolManager", "DemoCube", "MarketDistributionBehaviour"}) {
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }
    // Registration is not idempotent: a second call on the same registry throws, so it must run
    // once per registry.
    EXPECT_THROW(RegisterTemplateFlowComponents(registry), std::logic_error);
}

// The cameras and star effects as the game ships them (content/templates/camera).
class AuthoredCameras : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole folder is added before anything is compiled, and the returned ids are kept so
        // that a test can go through the files.
        ids = testing::AddContentFolder(scene.library, "camera");
        scene.library.CompileAll();
    }

    Scene scene;
    std::vector<std::string> ids;
};

TEST_F(AuthoredCameras, EveryFileLoads) {
    // ElementsAre fixes both the set and the order, so a file added to the folder fails here until
    // it is listed.
    EXPECT_THAT(ids, ElementsAre("camera/cameras", "camera/star_lose", "camera/star_win"));
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_NO_THROW(pulley::Instantiate(scene.world, scene.library.Get(id)));
    }
}

TEST_F(AuthoredCameras, TheRegularCameraIsLiveUntilTheCrowdZoomAndTheStarsPlay) {
    pulley::GameObject& root =
        pulley::Instantiate(scene.world, scene.library.Get("camera/cameras"));
    Demo::DemoCameraManager& manager = *root.GetComponent<Demo::DemoCameraManager>();
    const pulley::CameraBrain& brain = Scene::Get<pulley::CameraBrain>(root, "MainCamera");
    scene.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &Scene::Get<pulley::VirtualCamera>(root, "RegularCamera"))
        << "the crowd and zoom cameras start switched off";

    scene.Add("level_camera", R"({"root": {"name": "LevelCamera", "position": [0, 8, -24],
      "rotation": [18, 0, 0], "components": [{"type": "Camera", "_fieldOfView": 52}]}})");
    // The level camera is built outside the camera prefab and handed to the manager.
    manager.SetRegularCamera(*scene.Build("level_camera").GetComponent<pulley::Camera>());
    manager.SetCameraNoise(0.3f, 1.0f);
    EXPECT_EQ(Scene::Get<pulley::CameraNoise>(root, "RegularCamera").AmplitudeGain(), 0.3f)
        << "the regular camera carries the noise profile";
    manager.CrowdZoom(true);
    scene.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &Scene::Get<pulley::VirtualCamera>(root, "CrowdCamera"));
    manager.CrowdZoom(false);

    manager.DisplayStars(1);
    scene.Frames(8);
    pulley::Transform& parent = Scene::Find(root, "RegularCamera/StarParent").GetTransform();
    // One star still gives three children: index 0 is won and index 1 is lost. The assertion stops
    // the test before GetChild could be asked for a missing index.
    ASSERT_EQ(parent.ChildCount(), 3u);
    EXPECT_EQ(parent.GetChild(0).GetGameObject().Name(), "StarWin");
    EXPECT_EQ(parent.GetChild(1).GetGameObject().Name(), "StarLose");
    EXPECT_TRUE(
        parent.GetChild(0).GetGameObject().GetComponent<pulley::ParticleSystem>()->IsAlive());
    manager.ZoomOut();
    scene.Frame();
    // ZoomOut also takes the stars away; the children are counted after one more frame.
    EXPECT_EQ(parent.ChildCount(), 0u);
}

} // namespace
} // namespace Talvo::PrototypeTemplate
