/*
 * Tests how a trail records the positions of its object, ages and drops them, and derives width
 * and colour from age. Recording and ageing happen in Frame(), so each test moves the object first
 * and then steps a frame for the trail to notice. A point recorded in a frame has age 0 at its end
 * and grows by one frame length with each further step.
 */
#include "engine/render/trail_renderer.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pulley {
namespace {

// The object starts at the origin, and the trail is left enabled and emitting as created. With a
// minimum distance of 0 the tests below get a point in every frame.
TrailRenderer& Trail(testing::RenderTestWorld& stage, float timeSeconds, float minDistance) {
    auto& trail = stage.Object("Hand").AddComponent<TrailRenderer>();
    trail.SetTime(timeSeconds);
    trail.SetMinVertexDistance(minDistance);
    return trail;
}

// Changes the transform only; a position that is overwritten before the next frame leaves no
// point.
void MoveTo(TrailRenderer& trail, float x) {
    trail.GetTransform().SetPosition(Vector3(x, 0.0f, 0.0f));
}

TEST(TrailRenderer, RecordsAPointOnceTheTransformHasMovedFarEnough) {
    testing::RenderTestWorld stage;
    TrailRenderer& trail = Trail(stage, 5.0f, 0.5f);
    stage.Frame(); // the first point is always recorded
    MoveTo(trail, 0.25f);
    stage.Frame(); // 0.25 from the last point: too close
    // The distance counts from the last recorded point at 0, not from the skipped position at
    // 0.25; measured from there, this step would be too short as well.
    MoveTo(trail, 0.5f);
    stage.Frame(); // exactly the minimum distance: recorded
    // This is 0.7 past the point at 0.5, again more than the minimum.
    MoveTo(trail, 1.2f);
    stage.Frame();

    ASSERT_EQ(trail.PointCount(), 3u);
    EXPECT_EQ(trail.Points()[0].position, Vector3(0.0f));
    EXPECT_EQ(trail.Points()[1].position, Vector3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(trail.Points()[2].position, Vector3(1.2f, 0.0f, 0.0f));
    // Recorded at frames 1, 3 and 4 of 1/8 s: ages 3/8, 1/8 and 0 at frame 4.
    EXPECT_EQ(trail.Points()[0].ageSeconds, 0.375f);
    EXPECT_EQ(trail.Points()[1].ageSeconds, 0.125f);
    EXPECT_EQ(trail.Points()[2].ageSeconds, 0.0f);
}

TEST(TrailRenderer, PointsOlderThanTheTrailTimeDropOut) {
    // Time 0.5 s, a new point every frame: a point is kept while its age is at most 0.5.
    testing::RenderTestWorld stage;
    TrailRenderer& trail = Trail(stage, 0.5f, 0.0f);
    // The point of frame 1 has aged four steps by frame 5: 4 * 0.125 = 0.5, just within the limit.
    for (int frame = 1; frame <= 5; ++frame) {
        MoveTo(trail, static_cast<float>(frame));
        stage.Frame();
    }
    ASSERT_EQ(trail.PointCount(), 5u);
    EXPECT_EQ(trail.Points()[0].position.x, 1.0f);
    EXPECT_EQ(trail.Points()[0].ageSeconds, 0.5f) << "exactly the time: still there";

    MoveTo(trail, 6.0f);
    stage.Frame();
    // One point drops out and one is added in the same frame, so the count stays at 5.
    ASSERT_EQ(trail.PointCount(), 5u);
    EXPECT_EQ(trail.Points()[0].position.x, 2.0f) << "the frame-1 point is 0.625 s old: gone";
    EXPECT_EQ(trail.Points()[4].position.x, 6.0f);
}

TEST(TrailRenderer, ATrailThatStopsEmittingKeepsAgeingItsPoints) {
    testing::RenderTestWorld stage;
    TrailRenderer& trail = Trail(stage, 0.25f, 0.1f);
    // The first frame records the point and the second ages it to 0.125 s.
    stage.Frames(2);
    ASSERT_EQ(trail.PointCount(), 1u) << "standing still adds nothing after the first point";
    trail.SetEmitting(false);
    // A move of 3 is far over the minimum of 0.1, so only the switched-off emission keeps a new
    // point from appearing.
    MoveTo(trail, 3.0f);
    stage.Frame(); // the point is 0.25 s old
    EXPECT_EQ(trail.PointCount(), 1u);
    stage.Frame(); // 0.375 s
    EXPECT_EQ(trail.PointCount(), 0u);

    // The trail is empty and emitting again, and an empty trail would record its first point at
    // once. That none appears is due to the disabled component alone.
    trail.SetEnabled(false);
    trail.SetEmitting(true);
    stage.Frame();
    EXPECT_EQ(trail.PointCount(), 0u) << "a disabled trail records nothing";
}

TEST(TrailRenderer, ClearErasesEveryPointAndTheTrailRestartsWhereItIs) {
    testing::RenderTestWorld stage;
    TrailRenderer& trail = Trail(stage, 5.0f, 0.0f);
    for (int frame = 0; frame < 3; ++frame) {
        MoveTo(trail, static_cast<float>(frame));
        stage.Frame();
    }
    ASSERT_EQ(trail.PointCount(), 3u);
    trail.Clear();
    EXPECT_EQ(trail.PointCount(), 0u);
    MoveTo(trail, 10.0f);
    stage.Frame();
    ASSERT_EQ(trail.PointCount(), 1u);
    // The restarted trail holds the new position only, with no point left from before the jump
    // from 2 to 10.
    EXPECT_EQ(trail.Points()[0].position, Vector3(10.0f, 0.0f, 0.0f));
}

TEST(TrailRenderer, WidthAndColourFollowAPointsAge) {
    testing::RenderTestWorld stage;
    TrailRenderer& trail = Trail(stage, 2.0f, 0.1f);
    // Age counts as a fraction of the trail time: 0.5 s of 2 s is 0.25, which gives a width of 1 -
    // 0.25 = 0.75.
    trail.SetWidths(1.0f, 0.0f);
    // One white colour key, with alpha falling from 1 at the start to 0 at the end, so an age of 1
    // s, half of the time, gives alpha 0.5.
    trail.SetColorGradient(Gradient({{Color(1.0f), 0.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    EXPECT_EQ(trail.WidthAtAge(0.5f), 0.75f) << "a quarter of the way from 1 to 0";
    EXPECT_EQ(trail.WidthAtAge(9.0f), 0.0f) << "past the time: the end width";
    EXPECT_EQ(trail.ColorAtAge(1.0f).a, 0.5f);
    // The time must be above zero, while the distance and the widths may be zero and are refused
    // only when negative.
    EXPECT_THROW(trail.SetTime(0.0f), std::invalid_argument);
    EXPECT_THROW(trail.SetMinVertexDistance(-1.0f), std::invalid_argument);
    EXPECT_THROW(trail.SetWidths(-1.0f, 0.0f), std::invalid_argument);
}

} // namespace
} // namespace pulley
