/*
 * Runs a small world frame by frame and checks which virtual camera the brain follows and how the
 * real camera moves there. Changes to priority or activity are picked up at the next frame, when
 * the brain chooses a virtual camera and then cuts or blends to its position, rotation and lens. A
 * frame lasts 0.125 s, so eight frames make up the default one-second blend. The frame that makes
 * the switch still shows the old view, and the blend advances from the frame after it.
 */
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/virtual_camera.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pulley {
namespace {

// A brain-driven camera and two virtual cameras: A at the origin looking along +Z with a 40
// degree lens, B at (8, 0, 0) turned 90 degrees to look along +X with an 80 degree lens.
class CameraBrainTest : public ::testing::Test {
protected:
    CameraBrainTest()
        : camera(stage.Object("Main Camera").AddComponent<Camera>())
        , brain(camera.GetGameObject().AddComponent<CameraBrain>())
        , a(Virtual("A", 10, Vector3(0.0f), kQuaternionIdentity, 40.0f))
        , b(Virtual("B", 20, Vector3(8.0f, 0.0f, 0.0f), AngleAxis(90.0f, kVectorUp), 80.0f)) {
        brain.SetDefaultBlendSeconds(1.0f);
    }

    // Adds a virtual camera on an object of its own. The constructor makes A before B, and that
    // order decides ties in priority.
    VirtualCamera& Virtual(const char* name, int priority, Vector3 position, Quaternion rotation,
                           float fieldOfView) {
        GameObject& object = stage.Object(name, position);
        object.GetTransform().SetRotation(rotation);
        auto& virtualCamera = object.AddComponent<VirtualCamera>();
        virtualCamera.SetPriority(priority);
        virtualCamera.SetFieldOfView(fieldOfView);
        return virtualCamera;
    }

    Vector3 Position() const { return camera.GetTransform().Position(); }
    Quaternion Rotation() const { return camera.GetTransform().Rotation(); }

    // Members are initialised in the order declared here, not in the order of the constructor's
    // list. The world must come first because the references below point at components living in
    // it, and Virtual() already uses it while the fixture is being built.
    testing::RenderTestWorld stage;
    Camera& camera;
    CameraBrain& brain;
    VirtualCamera& a;
    VirtualCamera& b;
};

TEST_F(CameraBrainTest, TheHighestPriorityWinsAndTheFirstLiveCameraCuts) {
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &b);
    EXPECT_FALSE(brain.IsBlending()) << "nothing to blend from yet";
    EXPECT_EQ(Position(), Vector3(8.0f, 0.0f, 0.0f));
    EXPECT_EQ(Rotation(), b.GetTransform().Rotation());
    EXPECT_EQ(camera.FieldOfView(), 80.0f);
}

TEST_F(CameraBrainTest, ASwitchBlendsOverTheBlendTimeAndEndsExactlyOnTheNewCamera) {
    stage.Frame();
    // Above B's 20. The change alone moves nothing until the next frame runs.
    a.SetPriority(30);
    stage.Frame(); // the switch: still B's view, blend at 0
    EXPECT_EQ(brain.LiveVirtualCamera(), &a);
    EXPECT_TRUE(brain.IsBlending());
    EXPECT_EQ(Position(), Vector3(8.0f, 0.0f, 0.0f));

    // 0.25 s into the 1 s blend the ease 3t^2 - 2t^3 gives 0.15625: x = 8 - 8 * 0.15625 = 6.75.
    stage.Frames(2);
    EXPECT_FLOAT_EQ(Position().x, 6.75f);
    EXPECT_FLOAT_EQ(brain.BlendElapsedSeconds(), 0.25f);

    // Halfway: weight 0.5, so x = 4, the lens 60, the heading 45 degrees.
    stage.Frames(2);
    EXPECT_FLOAT_EQ(Position().x, 4.0f);
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 60.0f);
    // Turning halfway between +Z and +X gives a forward of (sin 45, 0, cos 45), so the rotation
    // has to follow the same eased weight as the position.
    const Vector3 forward = Rotation() * kVectorForward;
    EXPECT_NEAR(forward.x, 0.707107f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.707107f, 1e-5f);

    // 1 s after the switch the camera is A's, exactly.
    stage.Frames(4);
    EXPECT_FALSE(brain.IsBlending());
    // Compared exactly: once the blend is over the camera takes A's own values, with no rounding
    // left from interpolation.
    EXPECT_EQ(Position(), Vector3(0.0f));
    EXPECT_EQ(Rotation(), a.GetTransform().Rotation());
    EXPECT_EQ(camera.FieldOfView(), 40.0f);
}

TEST_F(CameraBrainTest, ASwitchDuringABlendStartsFromTheMidBlendView) {
    stage.Frame();
    a.SetPriority(30);
    // The first of the five frames makes the switch at time 0 and the other four add 0.5 s.
    stage.Frames(5); // halfway to A: x = 4
    ASSERT_FLOAT_EQ(Position().x, 4.0f);
    a.SetPriority(0);
    stage.Frame(); // back to B, starting from x = 4
    EXPECT_EQ(brain.LiveVirtualCamera(), &b);
    EXPECT_FLOAT_EQ(Position().x, 4.0f);
    // The way back starts a new blend of the full second and does not reuse the half already
    // spent. At 0.5 s, x = 4 + (8 - 4) * 0.5 = 6, and four more frames finish it.
    stage.Frames(4); // weight 0.5 between 4 and 8
    EXPECT_FLOAT_EQ(Position().x, 6.0f);
    stage.Frames(4);
    EXPECT_EQ(Position(), Vector3(8.0f, 0.0f, 0.0f));
}

TEST_F(CameraBrainTest, DisabledAndInactiveVirtualCamerasAreSkipped) {
    brain.SetDefaultBlendSeconds(0.0f); // cuts, to read the choice directly
    a.SetPriority(30);
    // A has the higher priority, so B can only win if A is skipped.
    a.SetEnabled(false);
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &b);

    a.SetEnabled(true);
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &a);
    EXPECT_EQ(Position(), Vector3(0.0f)) << "a blend time of 0 cuts";

    // This time the component stays enabled and its object is switched off, which must count in
    // the same way.
    a.GetGameObject().SetActive(false);
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &b);
}

TEST_F(CameraBrainTest, EqualPrioritiesGoToTheMostRecentlyActivated) {
    brain.SetDefaultBlendSeconds(0.0f);
    b.SetPriority(10); // A and B tie; B was created, so activated, last
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &b);

    // Turning the component off and on counts as a new activation, so A becomes the most recent
    // without any change of priority.
    a.SetEnabled(false);
    a.SetEnabled(true);
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &a);

    // Reactivating the whole object renews its place just as enabling the component does.
    b.GetGameObject().SetActive(false);
    b.GetGameObject().SetActive(true);
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), &b);
}

TEST_F(CameraBrainTest, WithoutALiveVirtualCameraTheCameraStaysPut) {
    a.SetEnabled(false);
    b.SetEnabled(false);
    // Placed by hand at a point neither virtual camera occupies, so any write by the brain would
    // show. The lens of 60 below is likewise neither A's 40 nor B's 80.
    camera.GetTransform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    stage.Frame();
    EXPECT_EQ(brain.LiveVirtualCamera(), nullptr);
    EXPECT_EQ(Position(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(camera.FieldOfView(), 60.0f);
}

TEST_F(CameraBrainTest, CustomBlendsPreferExactPairsThenAnyToThenFromAny) {
    // An empty name stands for any camera. B to A matches all three entries and gets 0.25 although
    // another match is listed first, so the exact pair wins regardless of order. C to A fits only
    // the first entry and B to C only the last.
    brain.SetCustomBlends({{"", "A", 0.5f}, {"B", "A", 0.25f}, {"B", "", 3.0f}});
    EXPECT_EQ(brain.BlendSecondsFor("B", "A"), 0.25f);
    EXPECT_EQ(brain.BlendSecondsFor("C", "A"), 0.5f);
    EXPECT_EQ(brain.BlendSecondsFor("B", "C"), 3.0f);
    EXPECT_EQ(brain.BlendSecondsFor("C", "D"), 1.0f) << "the default";
    EXPECT_THROW(brain.SetCustomBlends({{"A", "B", -1.0f}}), std::invalid_argument);
    EXPECT_THROW(brain.SetDefaultBlendSeconds(-0.5f), std::invalid_argument);

    // The list rejected above must not have replaced the earlier one, since the switch still uses
    // its 0.25 s.
    stage.Frame();
    a.SetPriority(30);
    stage.Frame();
    EXPECT_EQ(brain.BlendDurationSeconds(), 0.25f) << "B to A uses its own blend";
}

} // namespace
} // namespace pulley
