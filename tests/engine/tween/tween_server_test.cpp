#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tween_server.h"
#include "tests/support/stepper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace pulley {
namespace {

using ::testing::ElementsAre;

/// A world with a tween server stepped by 0.25 s, and a float to tween.
class Stage {
public:
    Stage() { _world.EmplaceServer<TweenServer>(_world); }

    World& GetWorld() { return _world; }
    TweenServer& Tweens() { return _world.GetServer<TweenServer>(); }
    void Frame() { _step.Frame(); }
    void Frames(int count) { _step.Frames(count); }

    /// Tweens `value` to `end` over `seconds`, linear unless the test sets an ease.
    TweenHandle TweenValue(float end, float seconds, Ease ease = Ease::Linear) {
        return Tweens()
            .To<float>([this] { return value; }, [this](float v) { value = v; }, end, seconds)
            .SetEase(ease);
    }

    float value = 0.0f;

private:
    World _world;
    testing::Stepper _step{_world, 0.25};
};

/// A component whose value tweens write; removing its object must stop them.
class Gauge : public Component {
public:
    float value = 0.0f;
    int writes = 0;
};

TEST(TweenServer, ATweenLivesFromCreatedThroughPlayingToCompleted) {
    // A tween built between frames (or during one) stays put in that frame; from the next tween
    // phase on it moves by each frame's delta and writes its value, and at its end it writes the
    // end value, runs OnComplete and then OnKill, and is gone.
    Stage stage;
    std::vector<std::string> journal;
    TweenHandle tween = stage.TweenValue(1.0f, 1.0f)
                            .OnStart([&] { journal.push_back("start"); })
                            .OnUpdate([&] { journal.push_back("update"); })
                            .OnComplete([&] { journal.push_back("complete"); })
                            .OnKill([&] { journal.push_back("kill"); });
    EXPECT_EQ(tween.State(), TweenState::Created);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_DOUBLE_EQ(tween.DurationSeconds(), 1.0);

    stage.Frame();
    EXPECT_EQ(tween.State(), TweenState::Playing);
    EXPECT_FLOAT_EQ(stage.value, 0.25f);
    EXPECT_DOUBLE_EQ(tween.ElapsedSeconds(), 0.25);
    stage.Frames(2);
    EXPECT_FLOAT_EQ(stage.value, 0.75f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 1.0f);
    EXPECT_EQ(tween.State(), TweenState::Completed);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
    EXPECT_THAT(journal,
                ElementsAre("start", "update", "update", "update", "update", "complete", "kill"));
}

TEST(TweenServer, TheDefaultEaseIsOutQuad) {
    // After 0.25 of 1 s: OutQuad(0.25) = 1 - 0.75^2 = 0.4375.
    Stage stage;
    stage.Tweens().To<float>([&] { return stage.value; }, [&](float v) { stage.value = v; }, 1.0f,
                             1.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 0.4375f);
}

TEST(TweenServer, ATweenBuiltDuringUpdateFirstMovesInTheNextFrame) {
    // Built in frame 1's update: nothing in frame 1, then 0.25 of 1 s in frame 2.
    class Starter : public Component {
    public:
        std::function<void()> onUpdate;

    protected:
        void Update() override {
            if (onUpdate) {
                onUpdate();
                onUpdate = nullptr;
            }
        }
    };
    Stage stage;
    auto& starter = stage.GetWorld().CreateObject("Starter").AddComponent<Starter>();
    starter.onUpdate = [&] { stage.TweenValue(1.0f, 1.0f); };
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 0.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 0.25f);
}

TEST(TweenServer, ADelayIsCountedOnceAndItsLeftoverPlaysAtOnce) {
    // Delay 0.3 s with 0.25 s frames: still delayed after frame 1; frame 2 reaches 0.5 s, so
    // 0.2 s of play: 0.2 linear. Loops do not repeat the delay: the second cycle follows the
    // first directly (at 1.5 s of play the value is 0.5 again).
    Stage stage;
    TweenHandle tween = stage.TweenValue(1.0f, 1.0f).SetDelay(0.3f).SetLoops(2);
    stage.Frame();
    EXPECT_EQ(tween.State(), TweenState::Delayed);
    EXPECT_TRUE(tween.IsPlaying());
    EXPECT_FLOAT_EQ(stage.value, 0.0f);
    stage.Frame();
    EXPECT_EQ(tween.State(), TweenState::Playing);
    EXPECT_FLOAT_EQ(stage.value, 0.2f);
    stage.Frames(5); // 0.2 + 1.25 = 1.45 s of play
    EXPECT_NEAR(stage.value, 0.45f, 1e-6f);
    EXPECT_EQ(tween.CompletedLoops(), 1);
}

TEST(TweenServer, YoyoLoopsRunBackAndForthThroughEveryCycle) {
    // 0 -> 1 in 1 s, three cycles: forward, backward, forward, in 0.25 s frames.
    Stage stage;
    int steps = 0;
    TweenHandle tween =
        stage.TweenValue(1.0f, 1.0f).SetLoops(3, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        stage.Frame();
        seen.push_back(stage.value);
    }
    EXPECT_THAT(seen, ElementsAre(0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f,
                                  0.75f, 1.0f));
    EXPECT_EQ(tween.State(), TweenState::Completed);
    EXPECT_EQ(steps, 3);
}

TEST(TweenServer, BackwardYoyoCyclesMirrorTheEaseInTime) {
    // 0.25 s into the backward cycle the value is where the forward cycle was 0.25 s before its
    // end: OutQuad(0.75) = 1 - 0.25^2 = 0.9375.
    Stage stage;
    stage.TweenValue(1.0f, 1.0f, Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
    stage.Frames(5);
    EXPECT_FLOAT_EQ(stage.value, 0.9375f);
}

TEST(TweenServer, RestartAndIncrementalLoopsStartEachCycleWhereTheyShould) {
    // Restart: at 1.5 s the second cycle is half way from the start again (0.5). Incremental:
    // the second cycle runs 1 -> 2, so 1.5 at 1.5 s, and all three end at 3.
    Stage stage;
    float incremental = 0.0f;
    stage.TweenValue(1.0f, 1.0f).SetLoops(2, LoopType::Restart);
    TweenHandle onwards =
        stage.Tweens()
            .To<float>([&] { return incremental; }, [&](float v) { incremental = v; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(3, LoopType::Incremental);
    stage.Frames(6);
    EXPECT_FLOAT_EQ(stage.value, 0.5f);
    EXPECT_FLOAT_EQ(incremental, 1.5f);
    stage.Frames(6);
    EXPECT_FLOAT_EQ(incremental, 3.0f);
    EXPECT_EQ(onwards.State(), TweenState::Completed);
}

TEST(TweenServer, EndlessLoopsKeepGoingAndCannotBeCompleted) {
    // After 100 frames (25 s) an endless yoyo is at the end of its 25th cycle (value 1 at the
    // turn) and one frame later 0.25 s into the backward cycle (0.75).
    Stage stage;
    TweenHandle tween = stage.TweenValue(1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    EXPECT_TRUE(std::isinf(tween.DurationSeconds()));
    EXPECT_DOUBLE_EQ(tween.DurationSeconds(false), 1.0);
    stage.Frames(100);
    EXPECT_FLOAT_EQ(stage.value, 1.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 0.75f);
    EXPECT_EQ(tween.CompletedLoops(), 25);
    tween.Complete();
    EXPECT_TRUE(tween.IsActive());
    tween.Kill(true);
    EXPECT_EQ(tween.State(), TweenState::Killed);
}

TEST(TweenServer, UnscaledTweensIgnoreTheTimeScale) {
    // Time scale 0 freezes scaled tweens; unscaled ones move by the real frame delta.
    Stage stage;
    float unscaled = 0.0f;
    stage.TweenValue(1.0f, 1.0f);
    stage.Tweens()
        .To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    stage.GetWorld().GetClock().SetTimeScale(0.0f);
    stage.Frames(2);
    EXPECT_FLOAT_EQ(stage.value, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    stage.GetWorld().GetClock().SetTimeScale(0.5f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 0.125f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST(TweenServer, KillLeavesTheValueWhileCompleteJumpsToTheEnd) {
    Stage stage;
    float other = 0.0f;
    std::vector<std::string> journal;
    TweenHandle killed = stage.TweenValue(1.0f, 1.0f)
                             .OnComplete([&] { journal.push_back("killed:complete"); })
                             .OnKill([&] { journal.push_back("killed:kill"); });
    TweenHandle completed =
        stage.Tweens()
            .To<float>([&] { return other; }, [&](float v) { other = v; }, 4.0f, 1.0f)
            .OnComplete([&] { journal.push_back("completed:complete"); })
            .OnKill([&] { journal.push_back("completed:kill"); });
    stage.Frames(2);
    killed.Kill();
    completed.Complete();
    EXPECT_FLOAT_EQ(stage.value, 0.5f);
    EXPECT_FLOAT_EQ(other, 4.0f);
    EXPECT_EQ(killed.State(), TweenState::Killed);
    EXPECT_EQ(completed.State(), TweenState::Completed);
    EXPECT_THAT(journal, ElementsAre("killed:kill", "completed:complete", "completed:kill"));
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 0.5f);
    // Control calls on gone tweens are harmless; settings are misuse.
    killed.Kill();
    completed.Complete();
    EXPECT_THROW(killed.SetEase(Ease::Linear), std::logic_error);
}

TEST(TweenServer, CompletingADelayedTweenReadsItsStartAndWritesItsEnd) {
    Stage stage;
    stage.value = 3.0f;
    TweenHandle tween = stage.TweenValue(5.0f, 1.0f).SetDelay(10.0f);
    stage.Frame();
    tween.Complete();
    EXPECT_FLOAT_EQ(stage.value, 5.0f);
    EXPECT_EQ(tween.State(), TweenState::Completed);
}

TEST(TweenServer, IdsKillAndCompleteTheirGroupOnly) {
    // Ids may be numbers, texts or objects; only exact matches are touched.
    Stage stage;
    GameObject& window = stage.GetWorld().CreateObject("Window");
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    auto tweenOf = [&](float& slot) {
        return stage.Tweens()
            .To<float>([&slot] { return slot; }, [&slot](float v) { slot = v; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear);
    };
    TweenHandle first = tweenOf(a).SetId(window);
    TweenHandle second = tweenOf(b).SetId(window);
    TweenHandle third = tweenOf(c).SetId("hint");
    TweenHandle numbered = stage.TweenValue(1.0f, 1.0f).SetId(7);
    stage.Frame();
    EXPECT_EQ(stage.Tweens().CountById(window), 2u);
    EXPECT_EQ(stage.Tweens().KillById(window), 2);
    EXPECT_EQ(stage.Tweens().CompleteById(std::string("hint")), 1);
    EXPECT_EQ(stage.Tweens().KillById(8), 0);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_TRUE(numbered.IsActive());
    EXPECT_EQ(stage.Tweens().KillAll(), 1);
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
}

TEST(TweenServer, TargetsKillAndCompleteTheTweensOfAnObject) {
    Stage stage;
    auto& gauge = stage.GetWorld().CreateObject("Gauge").AddComponent<Gauge>();
    auto& other = stage.GetWorld().CreateObject("Other").AddComponent<Gauge>();
    auto tweenOf = [&](Gauge& g, float end) {
        return stage.Tweens()
            .To<float>([&g] { return g.value; }, [&g](float v) { g.value = v; }, end, 1.0f)
            .SetEase(Ease::Linear)
            .SetTarget(g);
    };
    tweenOf(gauge, 2.0f);
    TweenHandle untouched = tweenOf(other, 2.0f);
    stage.Frame();
    EXPECT_EQ(stage.Tweens().CountByTarget(gauge), 1u);
    EXPECT_EQ(stage.Tweens().CompleteByTarget(gauge), 1);
    EXPECT_FLOAT_EQ(gauge.value, 2.0f);
    EXPECT_EQ(stage.Tweens().KillByTarget(gauge.GetGameObject()), 0); // the object is not the gauge
    EXPECT_EQ(stage.Tweens().KillByTarget(other), 1);
    EXPECT_FLOAT_EQ(other.value, 0.5f);
    EXPECT_FALSE(untouched.IsActive());
}

TEST(TweenServer, ARemovedTargetEndsItsTweensWithoutTouchingIt) {
    // The object goes at the end of frame 1; in frame 2 the tween is killed before it writes,
    // and none of its callbacks run (they would reach the removed gauge).
    Stage stage;
    GameObject& object = stage.GetWorld().CreateObject("Gauge");
    auto& gauge = object.AddComponent<Gauge>();
    int callbacks = 0;
    TweenHandle tween = stage.Tweens()
                            .To<float>([&gauge] { return gauge.value; },
                                       [&gauge](float v) {
                                           gauge.value = v;
                                           ++gauge.writes;
                                       },
                                       1.0f, 1.0f)
                            .SetTarget(gauge)
                            .OnUpdate([&] { ++callbacks; })
                            .OnKill([&] { ++callbacks; });
    stage.Frame();
    ASSERT_EQ(gauge.writes, 1);
    stage.GetWorld().Destroy(object);
    stage.Frame(); // still there in this frame: one more write
    EXPECT_EQ(callbacks, 2);
    stage.Frame();
    EXPECT_EQ(tween.State(), TweenState::Killed);
    EXPECT_EQ(callbacks, 2);
    tween.Complete();
    EXPECT_EQ(stage.Tweens().ActiveCount(), 0u);
}

TEST(TweenServer, CompletingATweenWhoseTargetIsGoneOnlyKillsIt) {
    Stage stage;
    GameObject& object = stage.GetWorld().CreateObject("Gauge");
    auto& gauge = object.AddComponent<Gauge>();
    bool completed = false;
    TweenHandle tween = stage.Tweens()
                            .To<float>([&gauge] { return gauge.value; },
                                       [&gauge](float v) { gauge.value = v; }, 1.0f, 1.0f)
                            .SetTarget(gauge)
                            .OnComplete([&] { completed = true; });
    stage.GetWorld().Destroy(object);
    stage.Frame();
    stage.Tweens().CompleteAll();
    EXPECT_FALSE(completed);
    EXPECT_EQ(tween.State(), TweenState::Killed);
}

TEST(TweenServer, PauseRestartAndRewindMoveThePlayhead) {
    Stage stage;
    stage.value = 2.0f;
    TweenHandle tween = stage.TweenValue(4.0f, 1.0f);
    stage.Frame();
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 2.5f);
    tween.Play();
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 3.0f);
    tween.Rewind();
    EXPECT_FLOAT_EQ(stage.value, 2.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 2.0f);
    tween.Restart();
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 2.5f);
}

TEST(TweenServer, FromRelativeAndFromToChooseTheStart) {
    Stage stage;
    float fromTo = 5.0f;
    float relative = 5.0f;
    stage.value = 5.0f;
    // From: the end value becomes the start (written at once), the current value the end.
    stage.TweenValue(1.0f, 1.0f).From();
    EXPECT_FLOAT_EQ(stage.value, 1.0f);
    // FromTo: starts at 2 whatever the value; nothing is written before it plays.
    stage.Tweens()
        .FromTo<float>([&] { return fromTo; }, [&](float v) { fromTo = v; }, 2.0f, 4.0f, 1.0f)
        .SetEase(Ease::Linear);
    // Relative: the end is start + 2 = 7.
    stage.Tweens()
        .To<float>([&] { return relative; }, [&](float v) { relative = v; }, 2.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetRelative();
    EXPECT_FLOAT_EQ(fromTo, 5.0f);
    stage.Frames(2);
    EXPECT_FLOAT_EQ(stage.value, 3.0f);
    EXPECT_FLOAT_EQ(fromTo, 3.0f);
    EXPECT_FLOAT_EQ(relative, 6.0f);
}

TEST(TweenServer, VectorsColoursAndRotationsInterpolate) {
    Stage stage;
    Vector2 point{0.0f, 0.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    Quaternion turn = kQuaternionIdentity;
    TweenOptions linear;
    linear.ease = Ease::Linear;
    stage.Tweens().To<Vector2>([&] { return point; }, [&](Vector2 v) { point = v; },
                               Vector2(300.0f, -8.0f), 1.0f, linear);
    stage.Tweens().To<Color>([&] { return color; }, [&](Color v) { color = v; },
                             Color(0.0f, 0.5f, 1.0f, 0.0f), 1.0f, linear);
    stage.Tweens().To<Quaternion>([&] { return turn; }, [&](Quaternion q) { turn = q; },
                                  AngleAxis(90.0f, kVectorUp), 1.0f, linear);
    stage.Frames(2);
    EXPECT_FLOAT_EQ(point.x, 150.0f);
    EXPECT_FLOAT_EQ(point.y, -4.0f);
    EXPECT_FLOAT_EQ(color.r, 0.5f);
    EXPECT_FLOAT_EQ(color.g, 0.75f);
    EXPECT_FLOAT_EQ(color.b, 1.0f);
    EXPECT_FLOAT_EQ(color.a, 0.5f);
    // Half way along the arc: 45 degrees about up.
    const Quaternion expected = AngleAxis(45.0f, kVectorUp);
    EXPECT_NEAR(std::fabs(glm::dot(turn, expected)), 1.0f, 1e-6f);
}

TEST(TweenServer, BadSettingsAreRefused) {
    Stage stage;
    auto get = [&] { return stage.value; };
    auto set = [&](float v) { stage.value = v; };
    EXPECT_THROW(stage.Tweens().To<float>(get, set, 1.0f, -1.0f), std::invalid_argument);
    EXPECT_THROW(stage.Tweens().To<float>(get, set, 1.0f, std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    EXPECT_THROW(stage.Tweens().To<float>(nullptr, set, 1.0f, 1.0f), std::invalid_argument);
    TweenHandle tween = stage.TweenValue(1.0f, 1.0f);
    EXPECT_THROW(tween.SetLoops(0), std::invalid_argument);
    EXPECT_THROW(tween.SetDelay(-0.5f), std::invalid_argument);
    EXPECT_THROW(tween.SetEase(Ease::OutElastic, 1.0f, 0.0f), std::invalid_argument);
    stage.Frame();
    EXPECT_THROW(tween.SetDelay(1.0f), std::logic_error);
    EXPECT_THROW(tween.SetLoops(2), std::logic_error);
    EXPECT_THROW(tween.From(), std::logic_error);
    EXPECT_NO_THROW(tween.SetEase(Ease::InQuad));
    EXPECT_EQ(stage.Tweens().ActiveCount(), 1u); // the refused builds left nothing behind
}

TEST(TweenServer, AThrowingSetterIsLoggedAndEndsOnlyItsTween) {
    Stage stage;
    ScopedLogCapture log;
    TweenHandle broken = stage.Tweens().To<float>(
        [] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 1.0f);
    TweenHandle healthy = stage.TweenValue(1.0f, 1.0f);
    stage.Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "setter broke"));
    EXPECT_EQ(broken.State(), TweenState::Killed);
    EXPECT_TRUE(healthy.IsActive());
    EXPECT_FLOAT_EQ(stage.value, 0.25f);
}

TEST(TweenServer, ACallbackMayKillOrCompleteItsOwnTween) {
    // Completing from inside OnUpdate (also Kill(true)) finishes right after that render; killing
    // stops it there.
    Stage stage;
    float other = 0.0f;
    TweenHandle selfCompleting = stage.TweenValue(1.0f, 1.0f);
    selfCompleting.OnUpdate([&] { selfCompleting.Complete(); });
    TweenHandle selfKilling =
        stage.Tweens()
            .To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear);
    selfKilling.OnUpdate([&] { selfKilling.Kill(); });
    float third = 0.0f;
    TweenHandle killCompleting =
        stage.Tweens()
            .To<float>([&] { return third; }, [&](float v) { third = v; }, 2.0f, 1.0f)
            .SetEase(Ease::Linear);
    killCompleting.OnUpdate([&] { killCompleting.Kill(true); });
    stage.Frame();
    EXPECT_FLOAT_EQ(third, 2.0f);
    EXPECT_EQ(killCompleting.State(), TweenState::Completed);
    EXPECT_FLOAT_EQ(stage.value, 1.0f);
    EXPECT_EQ(selfCompleting.State(), TweenState::Completed);
    EXPECT_FLOAT_EQ(other, 0.25f);
    EXPECT_EQ(selfKilling.State(), TweenState::Killed);
}

TEST(TweenServer, OptionsCanBeGivenAllAtOnce) {
    Stage stage;
    TweenOptions options;
    options.ease = Ease::Linear;
    options.delaySeconds = 0.25f;
    options.loops = 2;
    options.loopType = LoopType::Yoyo;
    options.id = "fade";
    TweenHandle tween = stage.Tweens().To<float>(
        [&] { return stage.value; }, [&](float v) { stage.value = v; }, 1.0f, 1.0f, options);
    EXPECT_EQ(tween.Options().loops, 2);
    EXPECT_EQ(stage.Tweens().CountById("fade"), 1u);
    stage.Frames(6); // 0.25 s of delay, then 1.25 s: a quarter into the backward cycle
    EXPECT_FLOAT_EQ(stage.value, 0.75f);
}

TEST(TweenServer, ACurveCanServeAsTheEase) {
    // A curve from (0, 0) to (1, 1) that holds 0 until half time: a step.
    Stage stage;
    AnimationCurve step(
        {{0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity()}, {0.5f, 1.0f, 0.0f, 0.0f}});
    stage.TweenValue(8.0f, 1.0f).SetEase(step);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 0.0f);
    stage.Frame();
    EXPECT_FLOAT_EQ(stage.value, 8.0f);
}

} // namespace
} // namespace pulley
