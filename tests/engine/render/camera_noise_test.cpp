/*
 * Shakes a virtual camera with a noise channel and measures the result on the real camera that the
 * brain drives. The virtual camera's own transform stays still, so the difference between the two
 * positions is the shake itself. The world's seed is fixed, which makes runs repeatable and lets
 * two worlds be compared frame by frame. Gains and profiles are set before the first frame, as
 * noise time starts to run with it.
 */
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/camera_noise.h"
#include "engine/render/virtual_camera.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace pulley {
namespace {

// Each list holds one layer, written as the reach on each axis followed by the speed on each axis.
// Rotation reaches are in degrees.
NoiseProfile Shake() {
    NoiseProfile profile;
    profile.position = {{Vector3(0.3f, 0.2f, 0.1f), Vector3(1.1f, 1.3f, 0.9f)}};
    profile.rotation = {{Vector3(1.5f, 1.0f, 0.5f), Vector3(0.7f, 0.9f, 1.2f)}};
    return profile;
}

// A brain-driven camera showing one noisy virtual camera at (1, 5, -20), turned 90 degrees.
struct ShakyStage {
    explicit ShakyStage(float amplitudeGain, float frequencyGain = 1.0f)
        : stage(7)
        , camera(stage.Object("Main Camera").AddComponent<Camera>())
        , virtualCamera(
              stage.Object("Regular", Vector3(1.0f, 5.0f, -20.0f)).AddComponent<VirtualCamera>())
        , noise(virtualCamera.GetGameObject().AddComponent<CameraNoise>()) {
        // With only one virtual camera in the world the brain cuts to it on the first frame, so no
        // blend mixes with the noise.
        camera.GetGameObject().AddComponent<CameraBrain>();
        virtualCamera.GetTransform().SetRotation(AngleAxis(90.0f, kVectorUp));
        noise.SetProfile(Shake());
        noise.SetAmplitudeGain(amplitudeGain);
        noise.SetFrequencyGain(frequencyGain);
    }

    // The difference is in world axes, whereas the channel's own offset is in the virtual camera's
    // axes. With the camera turned 90 degrees the two differ in direction but not in length.
    Vector3 PositionOffset() const {
        return camera.GetTransform().Position() - virtualCamera.GetTransform().Position();
    }

    // Has to stay first, because the references below are initialised from objects created in it.
    testing::RenderTestWorld stage;
    Camera& camera;
    VirtualCamera& virtualCamera;
    CameraNoise& noise;
};

TEST(CameraNoise, IsFoundAsTheVirtualCamerasNoiseChannel) {
    ShakyStage shaky(1.0f);
    EXPECT_EQ(shaky.virtualCamera.Noise(), &shaky.noise);
    // The channel is looked up on the virtual camera's own object, so noise elsewhere in the world
    // is not picked up.
    auto& plain = shaky.stage.Object("Crowd").AddComponent<VirtualCamera>();
    EXPECT_EQ(plain.Noise(), nullptr);
}

TEST(CameraNoise, AmplitudeGainZeroLeavesTheCameraExactlyOnTheVirtualCamera) {
    ShakyStage shaky(0.0f);
    // Several frames are checked because noise can pass through zero at a single moment. The
    // comparison is exact, so a gain of 0 must not leave even rounding behind.
    for (int frame = 0; frame < 20; ++frame) {
        shaky.stage.Frame();
        EXPECT_EQ(shaky.camera.GetTransform().Position(), Vector3(1.0f, 5.0f, -20.0f));
        EXPECT_EQ(shaky.camera.GetTransform().Rotation(),
                  shaky.virtualCamera.GetTransform().Rotation());
        EXPECT_TRUE(shaky.noise.Offset().IsZero());
    }
}

TEST(CameraNoise, OffsetsAreBoundedAndScaleWithTheAmplitudeGain) {
    // Two worlds with the same seed sample the same noise; only the gain differs.
    ShakyStage calm(1.0f);
    ShakyStage strong(2.5f);
    // The furthest the profile can reach on each axis at a gain of 1, so the limit for the
    // stronger world is 2.5 times this.
    const Vector3 bound = Shake().PositionBound();
    bool moved = false;
    for (int frame = 0; frame < 40; ++frame) {
        calm.stage.Frame();
        strong.stage.Frame();
        const NoiseOffset a = calm.noise.Offset();
        const NoiseOffset b = strong.noise.Offset();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_EQ(b.position[axis], 2.5f * a.position[axis]);
            EXPECT_FLOAT_EQ(b.rotationDegrees[axis], 2.5f * a.rotationDegrees[axis]);
            EXPECT_LE(std::fabs(b.position[axis]), 2.5f * bound[axis] + 1e-6f);
        }
        // The camera moved by the offset along the virtual camera's own axes (its right is
        // world -Z, its forward world +X), so the world offset has the same length.
        EXPECT_NEAR(glm::length(strong.PositionOffset()), glm::length(b.position), 1e-4f);
        // Noise that stayed at zero would pass all the checks above, so at least one frame has to
        // show real movement.
        moved = moved || glm::length(a.position) > 0.01f;
    }
    EXPECT_TRUE(moved);
}

TEST(CameraNoise, ThePositionOffsetRunsAlongTheCamerasOwnAxes) {
    ShakyStage shaky(1.0f);
    NoiseProfile sideways;
    sideways.position = {{Vector3(0.5f, 0.0f, 0.0f), Vector3(1.3f)}};
    // Replaces the whole profile, so the rotation layer is gone too and only the camera's right
    // axis is shaken.
    shaky.noise.SetProfile(sideways);
    shaky.stage.Frames(3);
    const Vector3 offset = shaky.PositionOffset();
    // An offset near zero would match either sign, and the check of direction below would prove
    // nothing.
    ASSERT_GT(std::fabs(offset.z), 1e-4f);
    EXPECT_NEAR(offset.x, 0.0f, 1e-5f) << "nothing along the camera's forward (world +X)";
    EXPECT_NEAR(offset.z, -shaky.noise.Offset().position.x, 1e-5f) << "its right is world -Z";
}

TEST(CameraNoise, TheFrequencyGainScalesNoiseTime) {
    ShakyStage fast(1.0f, 2.0f);
    fast.stage.Frames(4); // 0.5 s of frame time at twice the speed
    // 4 frames * 0.125 s * 2 = 1 s. These values are exact in binary, so no error builds up.
    EXPECT_DOUBLE_EQ(fast.noise.NoiseTimeSeconds(), 1.0);

    ShakyStage frozen(1.0f, 0.0f);
    frozen.stage.Frame();
    // The noise at time 0 need not be zero, so later frames are compared with this first sample
    // and not with no offset.
    const NoiseOffset first = frozen.noise.Offset();
    frozen.stage.Frames(5);
    EXPECT_EQ(frozen.noise.Offset().position, first.position) << "noise time stands still";
    // NaN is refused at the setter, since once added to the noise time it would never leave it.
    EXPECT_THROW(frozen.noise.SetFrequencyGain(std::nanf("")), std::invalid_argument);
}

TEST(CameraNoise, ADisabledChannelAddsNothing) {
    ShakyStage shaky(3.0f);
    shaky.noise.SetEnabled(false);
    shaky.stage.Frames(5);
    EXPECT_EQ(shaky.camera.GetTransform().Position(), Vector3(1.0f, 5.0f, -20.0f));
    // The channel's clock stands still while it is disabled, so the frames in between do not count
    // as noise time.
    EXPECT_EQ(shaky.noise.NoiseTimeSeconds(), 0.0);
}

} // namespace
} // namespace pulley
