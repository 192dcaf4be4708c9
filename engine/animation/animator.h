// Animator: plays an AnimatorController on its object, writing the curves of the current state's
// clip into components of the object and its children in FramePhase::Animation (after Update,
// routines and tweens, so what it writes is what the frame shows).
//
//   animator.SetTrigger("GoUp");   // in Update or a routine: the state changes this frame
//
// One evaluation per frame, while the animator is active and enabled:
//   1. Before the first one, the default state is entered at time 0.
//   2. The first transition that applies is taken: any-state transitions in order, then the
//      current state's. A trigger transition applies while its trigger is set; an exit-time
//      transition once the state's normalised time (reached in earlier frames) is at its exit
//      time. The trigger it waited for is consumed; the new state starts at time 0.
//   3. Unless a state was entered in this evaluation (or by Play since the last one), the state's
//      time advances by the frame's delta (scaled, or unscaled with _unscaledTime) x its speed; a
//      clip that does not loop holds at its end.
//   4. Every curve of the clip is written at the state's time (looping clips wrap).
// So a trigger set in frame N shows the new clip's values at time 0 in frame N, and a non-looping
// clip shows its last values until a transition leaves it. At most one transition per frame.
//
// Triggers stay set until a transition consumes them or ResetTrigger clears them: a trigger that
// no transition of the current state waits for is kept and may fire later, from another state.
// Values the new state's clip does not drive keep whatever they last were.
//
// Bindings are resolved at the first evaluation (and again after SetController). A binding whose
// object, component or property cannot be found is logged as an error once and skipped. A bound
// component that has been removed is never touched again. A disabled animator keeps its state.
// The world must hold an AnimationServer.
#pragma once

#include "engine/animation/animatable.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class AnimationServer;

class Animator : public Behaviour {
public:
    /// Authored fields: "_controller" (AnimatorController), "_unscaledTime" (bool, default
    /// false).
    static void Describe(FieldTable<Animator>& fields);

    /// Replaces the controller (checked with Validate: throws std::invalid_argument), clears the
    /// triggers and starts over in the default state at the next evaluation.
    void SetController(AnimatorController controller);
    const AnimatorController& Controller() const { return _controller; }

    /// Sets a declared trigger; throws std::invalid_argument for a name the controller does not
    /// declare.
    void SetTrigger(std::string_view trigger);
    /// Clears a declared trigger (same error contract).
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const;

    /// Enters `state` now at `normalizedTime` (its values are written at the next evaluation,
    /// without advancing). Throws std::invalid_argument for an unknown state.
    void Play(std::string_view state, float normalizedTime = 0.0f);

    /// The current state's name; before the first evaluation, the default state's; "" without
    /// states.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    /// Seconds of clip time played in the current state (x speed; grows past the length on a
    /// looping clip).
    double StateTimeSeconds() const { return _stateTime; }
    /// StateTimeSeconds over the clip length: 1 at the end of a non-looping clip, 2.5 half way
    /// through the third cycle of a looping one; 1 for a clip of length 0.
    float NormalizedTime() const;

    bool UsesUnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationServer;

    struct FloatBinding {
        Ref<Component> owner;
        AnimatedFloatSetter setter;
        const AnimationCurve* curve = nullptr;
    };
    struct TransformBinding {
        Ref<Transform> transform;
        /// By kTransformAnimatedProperties index; null where the clip drives nothing.
        std::array<const AnimationCurve*, 9> channels{};
    };
    struct StateBindings {
        std::vector<FloatBinding> floats;
        std::vector<TransformBinding> transforms;
    };

    /// One frame's work (see the header comment); called by the AnimationServer.
    void Evaluate(double scaledDeltaSeconds, double unscaledDeltaSeconds);
    void ResetPlayback();
    void Enter(int state, double timeSeconds);
    const AnimatorTransition* FindTransition() const;
    bool Applies(const AnimatorTransition& transition, bool fromAnyState) const;
    void Bind();
    void BindCurve(StateBindings& bindings, const AnimatorState& state,
                   const CurveBinding& binding);
    void Write();
    int RequireTrigger(std::string_view trigger, const char* operation) const;

    AnimatorController _controller;
    bool _unscaledTime = false;

    std::vector<bool> _triggers;
    int _state = -1;
    double _stateTime = 0.0;
    bool _justEntered = false;
    bool _bound = false;
    std::vector<StateBindings> _bindings; // by state index
};

} // namespace pulley
