// AnimatorController: the states, clips, triggers and transitions an Animator plays, authored as
// its "_controller" field:
//
//   "_controller": {
//     "triggers": ["GoUp", "GoDown", "FallDown"],
//     "defaultState": "Parked",
//     "states": [
//       {"name": "Parked", "clip": {"curves": [...]},
//        "transitions": [{"to": "Arrive", "trigger": "GoUp"}]},
//       {"name": "Arrive", "clip": {...}, "speed": 1,
//        "transitions": [{"to": "Leave", "trigger": "GoUp"}]},
//       {"name": "Wave", "clip": {...}, "transitions": [{"to": "Parked", "hasExitTime": true}]},
//       ...],
//     "anyStateTransitions": [{"to": "Fall", "trigger": "FallDown"}]
//   }
//
// The whole controller is checked when content loads (Validate); a bad one stops loading with a
// ContentError naming the file, the object, the field and the fault.
#pragma once

#include "engine/animation/animation_clip.h"
#include "engine/core/field_codec.h"

#include <string>
#include <string_view>
#include <vector>

namespace pulley {

/// A way out of a state (or out of any state). It is taken when its trigger is set (or it has
/// none) and, with hasExitTime, once the state's normalised time has reached exitTime.
struct AnimatorTransition {
    /// The state entered.
    std::string to;
    /// A declared trigger, or "" for none (then hasExitTime must be true).
    std::string trigger;
    bool hasExitTime = false;
    /// Normalised time of the state (1 = one clip length; more for looping clips). Default 1.
    float exitTime = 1.0f;

    static void Describe(FieldTable<AnimatorTransition>& fields);
};

struct AnimatorState {
    /// Unique within the controller.
    std::string name;
    AnimationClip clip;
    /// Multiplier of the clip's time (>= 0, default 1).
    float speed = 1.0f;
    /// Checked in order after the any-state transitions.
    std::vector<AnimatorTransition> transitions;

    static void Describe(FieldTable<AnimatorState>& fields);
};

struct AnimatorController {
    /// Names SetTrigger accepts.
    std::vector<std::string> triggers;
    std::vector<AnimatorState> states;
    /// The state the animator starts in; "" means the first state.
    std::string defaultState;
    /// Checked before the current state's own transitions; one that leads to the current state
    /// is not taken.
    std::vector<AnimatorTransition> anyStateTransitions;

    /// Index of the state, or -1.
    int StateIndex(std::string_view name) const;
    /// Index of the trigger, or -1.
    int TriggerIndex(std::string_view name) const;
    /// Index of the default state; -1 without states.
    int DefaultStateIndex() const;

    /// Throws std::invalid_argument describing the first fault: duplicate or empty state or
    /// trigger names, an unknown default state, a transition to an unknown state or on an
    /// undeclared trigger, a transition with neither trigger nor exit time, a negative or
    /// non-finite speed, exit time or clip length, a binding without component or property, or
    /// a Transform binding of an unknown property. A controller without states is valid (the
    /// animator then does nothing).
    void Validate() const;

    static void Describe(FieldTable<AnimatorController>& fields);
};

/// Content form: the record's fields, then Validate, so faults stop loading.
template <>
struct Codec<AnimatorController> {
    static Applier<AnimatorController> Compile(const Json& value, CompileContext& context);
};

} // namespace pulley
