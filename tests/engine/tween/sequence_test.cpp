#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/sequence.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_server.h"
#include "tests/support/stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace pulley {
namespace {

using ::testing::ElementsAre;

class Stage {
public:
    explicit Stage(double deltaSeconds = 0.25)
        : _step(_world, deltaSeconds) {
        _world.EmplaceServer<TweenServer>(_world);
    }

    World& GetWorld() { return _world; }
    TweenServer& Tweens() { return _world.GetServer<TweenServer>(); }
    void Frame() { _step.Frame(); }
    void Frames(int count) { _step.Frames(count); }

    /// A linear tween of `slot` to `end` over `seconds`.
    TweenHandle Linear(float& slot, float end, float seconds) {
        return Tweens()
            .To<float>([&slot] { return slot; }, [&slot](float v) { slot = v; }, end, seconds)
            .SetEase(Ease::Linear);
    }

private:
    World _world;
    testing::Stepper _step;
};

TEST(SequenceHandle, AppendJoinAndIntervalsPlaceTweensOnOneTimeline) {
    // a: 0 .. 1 s. Interval 0.5 s. b: appended at 1.5 s for 0.5 s; c joined to b (1.5 .. 2.5 s).
    // A callback at the end, 2.5 s. b starts from the value it finds when its turn comes (9).
    Stage stage;
    float a = 0.0f;
    float b = 9.0f;
    float c = 0.0f;
    std::vector<std::string> journal;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(stage.Linear(a, 1.0f, 1.0f))
        .AppendInterval(0.5f)
        .Append(stage.Linear(b, 1.0f, 0.5f))
        .Join(stage.Linear(c, 2.0f, 1.0f))
        .AppendCallback([&] { journal.push_back("callback"); })
        .OnComplete([&] { journal.push_back("complete"); });
    EXPECT_DOUBLE_EQ(sequence.DurationSeconds(), 2.5);

    stage.Frames(2); // 0.5 s
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 9.0f);
    stage.Frames(3); // 1.25 s: a done, in the interval
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 9.0f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    stage.Frame(); // 1.5 s: b and c start
    EXPECT_FLOAT_EQ(b, 9.0f);
    stage.Frame(); // 1.75 s: b half way 9 -> 1, c a quarter of 0 -> 2
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_TRUE(journal.empty());
    stage.Frames(3); // 2.5 s
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 2.0f);
    EXPECT_THAT(journal, ElementsAre("callback", "complete"));
    EXPECT_EQ(sequence.State(), TweenState::Completed);
}

TEST(SequenceHandle, TheDemoCubeDropScalesBouncesAndHops) {
    // The appearing animation of a pooled cube, stepped by 0.125 s: from 5 above the target with
    // scale 0, a 0.5 s OutBounce move joined by a 0.5 s scale to 0.25 (OutQuad), then, after the
    // scale's own 0.5 s delay (so at 1.0 s), a 0.25 s OutBack(3) scale to 1 joined by a single
    // 0.5-high hop onto the target. Total 1.25 s.
    Stage stage(0.125);
    Transform& cube = stage.GetWorld().CreateObject("Cube").GetTransform();
    const Vector3 target{2.0f, 0.0f, 0.0f};
    cube.SetPosition(target + 5.0f * kVectorUp);
    cube.SetLocalScale(Vector3(0.0f));
    bool ready = false;
    TweenServer& tweens = stage.Tweens();
    SequenceHandle sequence = tweens.Sequence();
    sequence.Append(MoveTo(tweens, cube, target, 0.5f).SetEase(Ease::OutBounce))
        .Join(ScaleTo(tweens, cube, 0.25f, 0.5f))
        .Append(ScaleTo(tweens, cube, 1.0f, 0.25f).SetEase(Ease::OutBack, 3.0f).SetDelay(0.5f))
        .Join(JumpTo(tweens, cube, target, 0.5f, 1, 0.25f))
        .OnComplete([&] { ready = true; });
    EXPECT_DOUBLE_EQ(sequence.DurationSeconds(), 1.25);

    stage.Frames(2); // 0.25 s: y = 5 - 5 * OutBounce(0.5) = 5 - 3.828125; scale 0.25 * 0.75
    EXPECT_FLOAT_EQ(cube.Position().y, 1.171875f);
    EXPECT_FLOAT_EQ(cube.LocalScale().x, 0.1875f);
    stage.Frames(4); // 0.75 s: landed, scale 0.25, waiting for the delayed pair
    EXPECT_FLOAT_EQ(cube.Position().y, 0.0f);
    EXPECT_FLOAT_EQ(cube.LocalScale().x, 0.25f);
    EXPECT_FALSE(ready);
    stage.Frames(3); // 1.125 s: scale 0.25 + 0.75 * OutBack3(0.5) = 0.25 + 0.75 * 1.25;
    // hop at OutQuad(0.5) = 0.75 of the way: 0.5 * 4 * 0.75 * 0.25 = 0.375 high
    EXPECT_FLOAT_EQ(cube.LocalScale().y, 1.1875f);
    EXPECT_FLOAT_EQ(cube.Position().y, 0.375f);
    EXPECT_FLOAT_EQ(cube.Position().x, 2.0f);
    stage.Frame(); // 1.25 s
    EXPECT_FLOAT_EQ(cube.LocalScale().z, 1.0f);
    EXPECT_FLOAT_EQ(cube.Position().y, 0.0f);
    EXPECT_TRUE(ready);
}

TEST(SequenceHandle, ChildrenPlayInTimeOrderSoLaterOnesWin) {
    // Inserted out of order on one value: the 0.5 s tween to 10 placed at 0.5 s overrides the
    // 1 s tween to 1 from 0.5 s on. At 0.75 s the first writes 0.75, then the second, which
    // started at 0.5 from 0.5, writes 0.5 + 9.5 * 0.5 = 5.25.
    Stage stage;
    float v = 0.0f;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Insert(0.5f, stage.Linear(v, 10.0f, 0.5f)).Insert(0.0f, stage.Linear(v, 1.0f, 1.0f));
    stage.Frames(3);
    EXPECT_FLOAT_EQ(v, 5.25f);
    stage.Frame();
    EXPECT_FLOAT_EQ(v, 10.0f);
}

TEST(SequenceHandle, EndlessYoyoSequencesPlayBackAndForthForever) {
    Stage stage;
    float v = 0.0f;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(stage.Linear(v, 1.0f, 1.0f)).SetLoops(-1, LoopType::Yoyo);
    stage.Frames(5); // 1.25 s: backward cycle
    EXPECT_FLOAT_EQ(v, 0.75f);
    stage.Frames(4); // 2.25 s: forward again
    EXPECT_FLOAT_EQ(v, 0.25f);
    stage.Frames(160); // 42.25 s
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_TRUE(sequence.IsActive());
}

TEST(SequenceHandle, RestartLoopsPutChildrenBackAndRunCallbacksEveryCycle) {
    // Two cycles of 1 s: a callback at 0 and one at the end run once per cycle; the child is
    // back at its start as the second cycle begins (a quarter in: 0.25 again).
    Stage stage;
    float v = 0.0f;
    int atStart = 0;
    int atEnd = 0;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.InsertCallback(0.0f, [&] { ++atStart; })
        .Append(stage.Linear(v, 1.0f, 1.0f))
        .AppendCallback([&] { ++atEnd; })
        .SetLoops(2);
    stage.Frames(4);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(atStart, 1);
    EXPECT_EQ(atEnd, 1);
    stage.Frame();
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(atStart, 2);
    stage.Frames(3);
    EXPECT_EQ(atEnd, 2);
    EXPECT_EQ(sequence.State(), TweenState::Completed);
}

TEST(SequenceHandle, YoyoRunsCallbacksOnTheWayBackToo) {
    Stage stage;
    float v = 0.0f;
    std::vector<float> seenAt;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(stage.Linear(v, 1.0f, 1.0f))
        .InsertCallback(0.5f, [&] { seenAt.push_back(v); })
        .SetLoops(2, LoopType::Yoyo);
    stage.Frames(8);
    // Forward it runs after the child rendered 0.5; backward (visited in reverse start order)
    // it runs in the frame from 0.75 down to 0.5 of the cycle.
    ASSERT_EQ(seenAt.size(), 2u);
    EXPECT_FLOAT_EQ(seenAt[0], 0.5f);
    EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST(SequenceHandle, KillingASequenceKillsItsChildren) {
    Stage stage;
    float v = 0.0f;
    int kills = 0;
    TweenHandle child = stage.Linear(v, 1.0f, 1.0f);
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(child).OnKill([&] { ++kills; });
    EXPECT_TRUE(child.IsNested());
    EXPECT_EQ(stage.Tweens().ActiveCount(), 1u);
    EXPECT_THROW(child.Kill(), std::logic_error);
    EXPECT_THROW(child.SetLoops(2), std::logic_error);
    stage.Frame();
    sequence.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(child.State(), TweenState::Killed);
    EXPECT_EQ(kills, 1);
    stage.Frame();
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST(SequenceHandle, CompletingASequenceEndsEveryChildAndRunsTheSkippedCallbacks) {
    Stage stage;
    float a = 0.0f;
    float b = 0.0f;
    std::vector<std::string> journal;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(stage.Linear(a, 1.0f, 1.0f))
        .AppendCallback([&] { journal.push_back("middle"); })
        .Append(stage.Linear(b, 3.0f, 1.0f))
        .OnComplete([&] { journal.push_back("complete"); });
    stage.Frame();
    sequence.Complete();
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 3.0f);
    EXPECT_THAT(journal, ElementsAre("middle", "complete"));
}

TEST(SequenceHandle, PrependIntervalMovesEverythingLater) {
    Stage stage;
    float v = 0.0f;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(stage.Linear(v, 1.0f, 1.0f)).PrependInterval(0.5f);
    EXPECT_DOUBLE_EQ(sequence.DurationSeconds(), 1.5);
    stage.Frames(2);
    EXPECT_FLOAT_EQ(v, 0.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST(SequenceHandle, RewindPutsTheChildrenBackInReverseOrder) {
    // Two tweens of one value, 0 -> 1 then 1 -> 4: rewinding must leave the first one's start.
    Stage stage;
    float v = 0.0f;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(stage.Linear(v, 1.0f, 0.5f)).Append(stage.Linear(v, 4.0f, 0.5f));
    stage.Frames(3);
    EXPECT_FLOAT_EQ(v, 2.5f);
    sequence.Rewind();
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_FALSE(sequence.IsPlaying());
}

TEST(SequenceHandle, ARemovedTargetInsideKillsTheWholeSequence) {
    Stage stage;
    GameObject& cube = stage.GetWorld().CreateObject("Cube");
    float v = 0.0f;
    bool completed = false;
    SequenceHandle sequence = stage.Tweens().Sequence();
    sequence.Append(MoveTo(stage.Tweens(), cube.GetTransform(), Vector3(1.0f), 1.0f))
        .Join(stage.Linear(v, 1.0f, 1.0f))
        .OnComplete([&] { completed = true; });
    EXPECT_EQ(stage.Tweens().CountByTarget(cube.GetTransform()), 1u);
    stage.Frame();
    stage.GetWorld().Destroy(cube);
    stage.Frame();
    stage.Frame();
    EXPECT_EQ(sequence.State(), TweenState::Killed);
    EXPECT_FALSE(completed);
}

TEST(SequenceHandle, MisplacedTweensAreRefused) {
    Stage stage;
    float v = 0.0f;
    SequenceHandle sequence = stage.Tweens().Sequence();
    TweenHandle endless = stage.Linear(v, 1.0f, 1.0f).SetLoops(-1);
    EXPECT_THROW(sequence.Append(endless), std::logic_error);
    EXPECT_THROW(sequence.Append(sequence), std::logic_error);
    TweenHandle placed = stage.Linear(v, 1.0f, 1.0f);
    SequenceHandle other = stage.Tweens().Sequence();
    other.Append(placed);
    EXPECT_THROW(sequence.Append(placed), std::logic_error);
    EXPECT_THROW(sequence.SetEase(Ease::Linear), std::logic_error);
    EXPECT_THROW(sequence.SetLoops(2, LoopType::Incremental), std::invalid_argument);
    EXPECT_THROW(sequence.AppendInterval(-1.0f), std::invalid_argument);
    TweenHandle started = stage.Linear(v, 1.0f, 1.0f);
    stage.Frame();
    EXPECT_THROW(sequence.Append(started), std::logic_error);
    EXPECT_THROW(other.Append(stage.Linear(v, 1.0f, 1.0f)), std::logic_error); // other started
}

} // namespace
} // namespace pulley
