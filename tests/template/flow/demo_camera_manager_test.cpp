/*
 * A small camera scene is built from JSON and the manager is driven through it: placing the level
 * cameras, passing on noise, switching virtual cameras and timing the star effects. Calls on the
 * manager are followed by scene frames wherever the result depends on time, on a queued removal or
 * on the camera brain choosing again. A frame lasts 0.125 s, so the star tests count frames to
 * land just before or exactly on the half-second steps. Results are read from the scene objects
 * themselves, by name.
 */
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"
#include "template/flow/demo_camera_manager.h"
#include "tests/template/flow/flow_scene.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using Scene = testing::FlowScene;

// The priorities 10, 20 and 30 decide which active virtual camera is live: Zoom at first, then
// Regular once Zoom is gone, and Crowd over Regular while Crowd is active. Crowd starts inactive,
// so its 20 does not count yet. The blend time of 0 lets a switch show after a single frame.
constexpr const char* kCameras = R"({"root": {
  "name": "Cameras",
  "components": [{"type": "DemoCameraManager", "_zoomCamera": "Zoom", "_regularCamera": "Regular",
    "_regularCamera2": "Crowd", "SystemWin": "fx/win", "SystemLose": "fx/lose",
    "_particles": ["Leftover"], "SystemStarParent": "Stars"}],
  "children": [
    {"name": "Main", "components": [{"type": "Camera"}, {"type": "CameraBrain", "_defaultBlendSeconds": 0}]},
    {"name": "Regular", "components": [{"type": "VirtualCamera", "_priority": 10},
      {"type": "CameraNoise", "_amplitudeGain": 0.25, "_frequencyGain": 2}]},
    {"name": "Crowd", "active": false, "components": [{"type": "VirtualCamera", "_priority": 20}]},
    {"name": "Zoom", "components": [{"type": "VirtualCamera", "_priority": 30}]},
    {"name": "Stars", "position": [0, 3, 12]},
    {"name": "Leftover"}]
}})";

// Registers every template before anything is built, and returns the same scene so that the
// fixture can chain Build in a member initializer.
Scene& WithTemplates(Scene& scene) {
    scene.Add("fx/win", R"({"root": {"name": "StarWin"}})");
    scene.Add("fx/lose", R"({"root": {"name": "StarLose"}})");
    scene.Add("cameras", kCameras);
    // A level's camera: placed, turned and with its own lens.
    scene.Add("level_camera", R"({"root": {"name": "LevelCamera", "position": [1, 5, -20],
      "rotation": [20, 35, 0], "components": [{"type": "Camera", "_fieldOfView": 45}]}})");
    return scene;
}

class DemoCameraManagerTest : public ::testing::Test {
protected:
    pulley::VirtualCamera& Camera(const char* name) {
        return Scene::Get<pulley::VirtualCamera>(root, name);
    }
    pulley::Transform& Stars() { return Scene::Find(root, "Stars").GetTransform(); }
    /// The star effects under the parent, by name and x, left to right.
    std::vector<std::pair<std::string, float>> Effects() {
        std::vector<std::pair<std::string, float>> effects;
        for (pulley::Transform* child : Stars().Children()) {
            // An effect queued for removal can still hang under the parent, so it is left out to
            // give the list as it will be once the removal is done.
            if (!child->GetGameObject().IsRemovalQueued()) {
                effects.emplace_back(child->GetGameObject().Name(), child->LocalPosition().x);
            }
        }
        return effects;
    }

    // The order of these three members matters: root is built from scene, and manager is looked up
    // on root, so each initializer needs the one above it.
    Scene scene;
    pulley::GameObject& root = WithTemplates(scene).Build("cameras");
    DemoCameraManager& manager = *root.GetComponent<DemoCameraManager>();
};

using EffectList = std::vector<std::pair<std::string, float>>;

TEST_F(DemoCameraManagerTest, TheCrowdCameraSits10UnitsBehindOnTheWorldAxis) {
    pulley::GameObject& level = scene.Build("level_camera");
    manager.SetRegularCamera(*level.GetComponent<pulley::Camera>());
    const pulley::Quaternion rotation = level.GetTransform().Rotation();
    EXPECT_NEAR(
        glm::length(Camera("Regular").GetTransform().Position() - pulley::Vector3(1, 5, -20)), 0.0f,
        1e-5f);
    // Only z changes, -20 - 10 = -30. The level camera is pitched and turned, so an offset along
    // its own view axis would also have moved x and y and failed here.
    EXPECT_NEAR(glm::length(Camera("Crowd").GetTransform().Position() - pulley::Vector3(1, 5, -30)),
                0.0f, 1e-5f)
        << "along -Z of the world, whatever the camera's rotation";
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the components with each other.
    EXPECT_NEAR(glm::abs(glm::dot(Camera("Regular").GetTransform().Rotation(), rotation)), 1.0f,
                1e-5f);
    EXPECT_NEAR(glm::abs(glm::dot(Camera("Crowd").GetTransform().Rotation(), rotation)), 1.0f,
                1e-5f);
    EXPECT_EQ(Camera("Regular").FieldOfView(), 45.0f);
    EXPECT_EQ(Camera("Crowd").FieldOfView(), 45.0f);
}

TEST_F(DemoCameraManagerTest, TheNoiseChannelIsTheRegularCamerasOnceItIsPlaced) {
    pulley::CameraNoise& noise = Scene::Get<pulley::CameraNoise>(root, "Regular");
    // The call is made before any placement on purpose: the authored gain of 0.25 must survive it,
    // while the same call after SetRegularCamera must take effect.
    manager.SetCameraNoise(0.9f, 1.5f);
    EXPECT_EQ(noise.AmplitudeGain(), 0.25f) << "ignored before SetRegularCamera";
    manager.SetRegularCamera(*scene.Build("level_camera").GetComponent<pulley::Camera>());
    manager.SetCameraNoise(0.9f, 1.5f);
    EXPECT_EQ(noise.AmplitudeGain(), 0.9f);
    EXPECT_EQ(noise.FrequencyGain(), 1.5f);
}

TEST_F(DemoCameraManagerTest, ARegularCameraWithoutNoiseIgnoresTheShake) {
    scene.world.Destroy(Scene::Get<pulley::CameraNoise>(root, "Regular"));
    // The frame lets the removal take place before the regular camera is placed, so that there is
    // no noise component left for the later shake to reach.
    scene.Frame();
    manager.SetRegularCamera(*scene.Build("level_camera").GetComponent<pulley::Camera>());
    EXPECT_NO_THROW(manager.SetCameraNoise(0.9f, 1.5f));
}

TEST_F(DemoCameraManagerTest, TheCrowdZoomSwitchesTheCrowdCameraInAndOut) {
    manager.ZoomOut(); // the zoom camera, of highest priority, leaves for good
    scene.Frame();
    const pulley::CameraBrain& brain = Scene::Get<pulley::CameraBrain>(root, "Main");
    EXPECT_EQ(brain.LiveVirtualCamera(), &Camera("Regular"));
    // Activating Crowd brings its priority 20 into play against 10 for Regular; the next frame
    // lets the brain pick again.
    manager.CrowdZoom(true);
    scene.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &Camera("Crowd"));
    manager.CrowdZoom(false);
    scene.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &Camera("Regular"));
}

TEST_F(DemoCameraManagerTest, StarsAppearHalfASecondApartUnderTheirParent) {
    // Three effects are always due, at x = -2, 0 and 2. With 2 stars earned the first two are
    // StarWin and the last is StarLose.
    manager.DisplayStars(2);
    EXPECT_EQ(Effects(), (EffectList{{"StarWin", -2.0f}})) << "the first at once";
    // 3 x 0.125 s = 0.375 s, still short of the 0.5 s step; the single frame after it lands
    // exactly on that step.
    scene.Frames(3);
    EXPECT_EQ(Effects().size(), 1u) << "0.375 s";
    scene.Frame();
    EXPECT_EQ(Effects(), (EffectList{{"StarWin", -2.0f}, {"StarWin", 0.0f}})) << "0.5 s";
    scene.Frames(4);
    EXPECT_EQ(Effects(), (EffectList{{"StarWin", -2.0f}, {"StarWin", 0.0f}, {"StarLose", 2.0f}}))
        << "1 s: the third star was missed";
    EXPECT_TRUE(manager.IsDisplayingStars());
    scene.Frames(4);
    EXPECT_FALSE(manager.IsDisplayingStars()) << "the display ends after 1.5 s";
    EXPECT_EQ(Effects().size(), 3u) << "the effects stay";
}

TEST_F(DemoCameraManagerTest, ZoomOutInTheMiddleRemovesTheStarsAndMakesNoMore) {
    manager.DisplayStars(3);
    scene.Frames(6); // 0.75 s: two effects so far
    ASSERT_EQ(Effects().size(), 2u);
    manager.ZoomOut();
    scene.Frame();
    EXPECT_TRUE(Effects().empty());
    // Eight more frames carry the time from 0.875 s to 1.875 s, past the 1 s mark at which the
    // third star would have been due.
    scene.Frames(8);
    EXPECT_EQ(scene.CountNamed("StarWin"), 0u) << "the third is never made";
    EXPECT_FALSE(Scene::Find(root, "Zoom").ActiveSelf());
}

TEST_F(DemoCameraManagerTest, TheFirstZoomOutRemovesTheAuthoredEffectsAndLaterOnesFindNothing) {
    // The list starts with the one object named in the scene's _particles, so ZoomOut has
    // something to remove even though no stars were displayed.
    ASSERT_EQ(manager.Particles().size(), 1u);
    manager.ZoomOut();
    scene.Frame();
    EXPECT_EQ(scene.CountNamed("Leftover"), 0u);
    EXPECT_NO_THROW(manager.ZoomOut()) << "as after a lost level: only gone effects listed";
    scene.Frame();
}

TEST_F(DemoCameraManagerTest, ASecondDisplayLeavesNothingBehindAfterZoomOut) {
    manager.DisplayStars(3); // a level reported won twice
    // Four frames are 0.5 s, enough for the first display to make its effects at 0 s and 0.5 s but
    // not the one due at 1 s.
    scene.Frames(4);
    manager.DisplayStars(1);
    // Twelve frames are 1.5 s, the full length of the second display, which adds one StarWin and
    // two StarLose. The total is 3 and 2; a first display still running would have made a fourth
    // StarWin.
    scene.Frames(12);
    EXPECT_EQ(scene.CountNamed("StarWin"), 3u) << "two of the first display, one of the second";
    EXPECT_EQ(scene.CountNamed("StarLose"), 2u) << "the first display made no more";
    manager.ZoomOut();
    scene.Frames(12);
    EXPECT_EQ(scene.CountNamed("StarWin") + scene.CountNamed("StarLose"), 0u);
    EXPECT_EQ(scene.CountNamed("Leftover"), 0u) << "the authored effect went as well";
}

TEST_F(DemoCameraManagerTest, ZoomInChangesNothing) {
    const pulley::Vector3 regular = Camera("Regular").GetTransform().Position();
    manager.ZoomIn();
    scene.Frame();
    EXPECT_TRUE(Scene::Find(root, "Zoom").ActiveSelf());
    EXPECT_FALSE(Scene::Find(root, "Crowd").ActiveSelf());
    EXPECT_EQ(Camera("Regular").GetTransform().Position(), regular);
    EXPECT_EQ(scene.CountNamed("Leftover"), 1u);
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
