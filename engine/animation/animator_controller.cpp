/*
 * Checks an animator controller and builds one from its JSON form. The Describe tables tie JSON
 * keys to members; Compile looks up each key in the controller's table, fills a single controller
 * from the results and lets Validate refuse it before handing it on. Validate settles names first
 * and references after, leaving transitions and clips to two helpers, and stops at the first fault
 * it meets. The index lookups turn names into positions, with -1 for a name that is not there.
 */
#include "engine/animation/animator_controller.h"

#include "engine/core/field_codec.h"

#include <cmath>
#include <set>
#include <stdexcept>

namespace pulley {

namespace {

// `where` opens each message, so a fault reads like "state 'Wave', transition 0 leads to unknown
// state 'Run'". An empty `to` is refused too, since Validate has already ruled out empty state
// names.
void CheckTransition(const AnimatorController& controller, const AnimatorTransition& transition,
                     const std::string& where) {
    if (controller.StateIndex(transition.to) < 0) {
        throw std::invalid_argument(where + " leads to unknown state '" + transition.to + "'");
    }
    if (!transition.trigger.empty() && controller.TriggerIndex(transition.trigger) < 0) {
        throw std::invalid_argument(where + " waits for undeclared trigger '" + transition.trigger +
                                    "'");
    }
    if (transition.trigger.empty() && !transition.hasExitTime) {
        throw std::invalid_argument(where + " has neither a trigger nor an exit time");
    }
    // Checked even when hasExitTime is false. The isfinite test is needed because NaN < 0 is
    // false, so a NaN would pass the second test.
    if (!std::isfinite(transition.exitTime) || transition.exitTime < 0.0f) {
        throw std::invalid_argument(where + " has an exit time that is not a number >= 0");
    }
}

// A clip without curves passes, as does length 0. Only Transform has its property names listed
// here; for other components both names just have to be filled in, and whether they exist shows
// when an Animator binds them.
void CheckClip(const AnimationClip& clip, const std::string& where) {
    if (!std::isfinite(clip.lengthSeconds) || clip.lengthSeconds < 0.0f) {
        throw std::invalid_argument(where + ": the clip length must be a number of seconds >= 0");
    }
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        const CurveBinding& binding = clip.curves[i];
        const std::string curve = where + ", curve " + std::to_string(i);
        if (binding.component.empty() || binding.property.empty()) {
            throw std::invalid_argument(curve + " names no component or no property");
        }
        if (binding.component == "Transform" && TransformPropertyIndex(binding.property) < 0) {
            std::string known;
            for (std::string_view name : kTransformAnimatedProperties) {
                known += (known.empty() ? "" : ", ") + std::string(name);
            }
            throw std::invalid_argument(curve + ": Transform has no animated property '" +
                                        binding.property + "' (it has " + known + ")");
        }
    }
}

} // namespace

void AnimatorTransition::Describe(FieldTable<AnimatorTransition>& fields) {
    fields.Field("to", &AnimatorTransition::to)
        .Field("trigger", &AnimatorTransition::trigger)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime);
}

void AnimatorState::Describe(FieldTable<AnimatorState>& fields) {
    fields.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("transitions", &AnimatorState::transitions);
}

void AnimatorController::Describe(FieldTable<AnimatorController>& fields) {
    fields.Field("triggers", &AnimatorController::triggers)
        .Field("states", &AnimatorController::states)
        .Field("defaultState", &AnimatorController::defaultState)
        .Field("anyStateTransitions", &AnimatorController::anyStateTransitions);
}

// Exact, case-sensitive search. The result is a position in `states`, so it goes stale when the
// vector is reordered. Of two equal names the first would win, which Validate rules out.
int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::TriggerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < triggers.size(); ++i) {
        if (triggers[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// On a controller that has not passed Validate, -1 can also mean that defaultState names no
// existing state.
int AnimatorController::DefaultStateIndex() const {
    if (states.empty()) {
        return -1;
    }
    return defaultState.empty() ? 0 : StateIndex(defaultState);
}

void AnimatorController::Validate() const {
    std::set<std::string, std::less<>> seen;
    for (const std::string& trigger : triggers) {
        if (trigger.empty()) {
            throw std::invalid_argument("a trigger has an empty name");
        }
        if (!seen.insert(trigger).second) {
            throw std::invalid_argument("trigger '" + trigger + "' is declared twice");
        }
    }
    // States start from an empty set, so a state and a trigger may share a name.
    seen.clear();
    for (const AnimatorState& state : states) {
        if (state.name.empty()) {
            throw std::invalid_argument("a state has an empty name");
        }
        if (!seen.insert(state.name).second) {
            throw std::invalid_argument("state '" + state.name + "' is declared twice");
        }
    }
    if (!defaultState.empty() && StateIndex(defaultState) < 0) {
        throw std::invalid_argument("the default state '" + defaultState + "' does not exist");
    }
    for (std::size_t i = 0; i < anyStateTransitions.size(); ++i) {
        CheckTransition(*this, anyStateTransitions[i], "any-state transition " + std::to_string(i));
    }
    for (const AnimatorState& state : states) {
        const std::string where = "state '" + state.name + "'";
        if (!std::isfinite(state.speed) || state.speed < 0.0f) {
            throw std::invalid_argument(where + ": the speed must be a number >= 0");
        }
        CheckClip(state.clip, where);
        for (std::size_t i = 0; i < state.transitions.size(); ++i) {
            CheckTransition(*this, state.transitions[i],
                            where + ", transition " + std::to_string(i));
        }
    }
}

// Relies on context.Fail not returning: `entry` is dereferenced after its null test. Keys left out
// of the JSON add no applier, so those members keep their defaults, and `{}` gives a valid
// controller without states.
Applier<AnimatorController> Codec<AnimatorController>::Compile(const Json& value,
                                                               CompileContext& context) {
    if (!value.is_object()) {
        context.Fail("expected an object, got " + DescribeJsonKind(value));
    }
    FieldTable<AnimatorController> table;
    AnimatorController::Describe(table);
    std::vector<Applier<AnimatorController>> fields;
    for (const auto& [key, fieldValue] : value.items()) {
        if (detail::IsCommentKey(key)) {
            continue;
        }
        const auto* entry = table.Find(key);
        if (entry == nullptr) {
            context.Fail("unknown field '" + key + "' of AnimatorController (it has " +
                         table.Names() + ")");
        }
        // Lives to the end of this iteration, so a fault inside the value is reported under its
        // key.
        CompileContext::FieldScope scope(context, "." + key);
        fields.push_back(entry->compile(fieldValue, context));
    }
    // A controller holds no references, so it can be built once here and checked whole.
    AnimatorController controller;
    ApplyContext apply;
    for (const auto& field : fields) {
        field(controller, apply);
    }
    // Has to wait until every field is in, because transitions and defaultState name states and
    // triggers that may be applied later. Turning the exception into a content failure adds where
    // in the content it happened.
    try {
        controller.Validate();
    } catch (const std::invalid_argument& error) {
        context.Fail(error.what());
    }
    return AssignApplier(std::move(controller));
}

} // namespace pulley
