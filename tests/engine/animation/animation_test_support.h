// What the animation tests share: a lift-like Animatable component and a controller for it.
#pragma once

#include "engine/animation/animatable.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/field_codec.h"

#include <string>
#include <string_view>

namespace pulley::testing {

/// Offers "_liftHeight" and "_doorOpen" like the game's lift, and counts the writes.
class Lift : public Behaviour, public Animatable {
public:
    float _liftHeight = -1.0f;
    float _doorOpen = 0.0f;
    int writes = 0;

    AnimatedFloatSetter FindAnimatedFloat(std::string_view property) override {
        if (property == "_liftHeight") {
            return [this](float v) {
                _liftHeight = v;
                ++writes;
            };
        }
        if (property == "_doorOpen") {
            return [this](float v) {
                _doorOpen = v;
                ++writes;
            };
        }
        return {};
    }

    static void Describe(FieldTable<Lift>& fields) {
        fields.Field("_liftHeight", &Lift::_liftHeight);
    }
};

inline CurveBinding Drive(std::string property, AnimationCurve curve, std::string path = "",
                          std::string component = "Lift") {
    return {std::move(path), std::move(component), std::move(property), std::move(curve)};
}

inline AnimatorTransition OnTrigger(std::string to, std::string trigger) {
    AnimatorTransition transition;
    transition.to = std::move(to);
    transition.trigger = std::move(trigger);
    return transition;
}

/// Parked (height -1) -GoUp-> Arrive (height -1 -> 0 in 1 s, doors 0 -> 1 in 0.5 s) -GoUp->
/// Leave (height 0 -> 1 in 1 s) -GoDown-> Arrive; FallDown from any state -> Fall (height
/// 0 -> -4 in 1 s). Times in seconds; every curve a straight line between its two keys.
inline AnimatorController LiftController() {
    AnimatorController controller;
    controller.triggers = {"GoUp", "GoDown", "FallDown"};
    controller.defaultState = "Parked";

    AnimatorState parked;
    parked.name = "Parked";
    parked.clip.curves = {Drive("_liftHeight", AnimationCurve::Constant(0.0f, 0.0f, -1.0f))};
    parked.transitions = {OnTrigger("Arrive", "GoUp")};

    AnimatorState arrive;
    arrive.name = "Arrive";
    arrive.clip.curves = {Drive("_liftHeight", AnimationCurve::Linear(0.0f, -1.0f, 1.0f, 0.0f)),
                          Drive("_doorOpen", AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f))};
    arrive.transitions = {OnTrigger("Leave", "GoUp")};

    AnimatorState leave;
    leave.name = "Leave";
    leave.clip.curves = {Drive("_liftHeight", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f))};
    leave.transitions = {OnTrigger("Arrive", "GoDown")};

    AnimatorState fall;
    fall.name = "Fall";
    fall.clip.curves = {Drive("_liftHeight", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, -4.0f))};

    // Listed first so that the default is not simply "the first state".
    controller.states = {fall, parked, arrive, leave};
    controller.anyStateTransitions = {OnTrigger("Fall", "FallDown")};
    return controller;
}

} // namespace pulley::testing
