/*
 * Checks how a clip derives its length and how Transform property names map to indices.
 */
#include "engine/animation/animation_clip.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(AnimationClip, ItsLengthIsTheLastKeyUnlessAuthored) {
    AnimationClip clip;
    EXPECT_FLOAT_EQ(clip.Length(), 0.0f);
    // The curves end at 1.5 s and 0.8 s and the last has no keys, so the latest end, 1.5 s, wins.
    clip.curves = {
        {"", "Lift", "_liftHeight", AnimationCurve::Linear(0.0f, 0.0f, 1.5f, 1.0f)},
        {"Door", "Transform", "localScale.x", AnimationCurve::Linear(0.2f, 0.0f, 0.8f, 1.0f)},
        {"", "Lift", "_doorOpen", AnimationCurve()}};
    EXPECT_FLOAT_EQ(clip.Length(), 1.5f);
    clip.lengthSeconds = 4.0f;
    EXPECT_FLOAT_EQ(clip.Length(), 4.0f);
}

TEST(AnimationClip, TransformPropertiesAreLocalAndPerAxis) {
    EXPECT_EQ(TransformPropertyIndex("localPosition.x"), 0);
    // The indices run in threes: scale starts at 3, so y is 4; Euler angles start at 6, so z is 8.
    EXPECT_EQ(TransformPropertyIndex("localScale.y"), 4);
    EXPECT_EQ(TransformPropertyIndex("localEulerAngles.z"), 8);
    EXPECT_EQ(TransformPropertyIndex("position.x"), -1);
    EXPECT_EQ(TransformPropertyIndex("localPosition"), -1);
}

} // namespace
} // namespace pulley
