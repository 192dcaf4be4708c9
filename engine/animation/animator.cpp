/*
 * Plays a controller's states as a state machine and writes the current state's curves to
 * transforms and component setters. Evaluate is the per-frame path: it binds the curves on first
 * use, enters the default state if there is none, takes at most one transition, advances the time
 * and writes the values. Triggers and Play only change flags and playback state, so their effect
 * shows at the next Evaluate. Bindings point at curves inside _controller, so replacing it must go
 * with ResetPlayback, which drops them and lets the next Evaluate bind anew.
 */
#include "engine/animation/animator.h"

#include "engine/animation/animation_server.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace pulley {

namespace {

// CurrentStateName returns a reference, so its answer for a controller without states must outlive
// the call.
const std::string kNoState;

/// "LiftManager" matches LiftManager and game::LiftManager, never BigLiftManager.
bool TypeMatches(const Component& component, std::string_view name) {
    const std::string full = TypeName(typeid(component));
    if (full == name) {
        return true;
    }
    // The size test comes first so that the subtraction cannot wrap below zero. For "Gauge",
    // "game::Gauge" has "::" at index 4 and matches; "BigGauge" has "ig" at index 1 and does not.
    return full.size() > name.size() + 2 && full.ends_with(name) &&
           full.compare(full.size() - name.size() - 2, 2, "::") == 0;
}

} // namespace

void Animator::Describe(FieldTable<Animator>& fields) {
    fields.Field("_controller", &Animator::_controller)
        .Field("_unscaledTime", &Animator::_unscaledTime);
}

void Animator::Awake() {
    ResetPlayback(); // the authored controller is in place by now
}

void Animator::OnEnable() {
    GetWorld().GetServer<AnimationServer>().Add(*this);
}

// Playback is left as it is, so an animator enabled again resumes at the state and time where it
// stopped.
void Animator::OnDisable() {
    if (auto* server = GetWorld().FindServer<AnimationServer>()) {
        server->Remove(*this);
    }
}

void Animator::SetController(AnimatorController controller) {
    // Checked before anything changes: if this throws, the old controller and its playback stay
    // intact.
    controller.Validate();
    _controller = std::move(controller);
    ResetPlayback();
}

void Animator::ResetPlayback() {
    _triggers.assign(_controller.triggers.size(), false);
    _state = -1;
    _stateTime = 0.0;
    _justEntered = false;
    _bound = false;
    _bindings.clear();
}

// --- Triggers and states ----------------------------------------------------------------------

int Animator::RequireTrigger(std::string_view trigger, const char* operation) const {
    const int index = _controller.TriggerIndex(trigger);
    if (index < 0) {
        throw std::invalid_argument(std::string(operation) + ": the animator on '" + Name() +
                                    "' has no trigger named '" + std::string(trigger) + "'");
    }
    return index;
}

void Animator::SetTrigger(std::string_view trigger) {
    const int index = RequireTrigger(trigger, "SetTrigger");
    // Sizes the flags to the controller here too, so the index is valid even if playback has not
    // been reset for it yet.
    _triggers.resize(_controller.triggers.size(), false);
    _triggers[static_cast<std::size_t>(index)] = true;
}

void Animator::ResetTrigger(std::string_view trigger) {
    const int index = RequireTrigger(trigger, "ResetTrigger");
    _triggers.resize(_controller.triggers.size(), false);
    _triggers[static_cast<std::size_t>(index)] = false;
}

// Unlike SetTrigger and ResetTrigger, an unknown name is simply not set here, and flags not yet
// sized count as unset.
bool Animator::IsTriggerSet(std::string_view trigger) const {
    const int index = _controller.TriggerIndex(trigger);
    return index >= 0 && static_cast<std::size_t>(index) < _triggers.size() &&
           _triggers[static_cast<std::size_t>(index)];
}

void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = _controller.StateIndex(state);
    if (index < 0) {
        throw std::invalid_argument("Play: the animator on '" + Name() + "' has no state named '" +
                                    std::string(state) + "'");
    }
    // NaN would pass a plain comparison with zero, hence the finite test. Values above 1 are
    // accepted.
    if (!std::isfinite(normalizedTime) || normalizedTime < 0.0f) {
        throw std::invalid_argument("Play: the normalised time must be a number >= 0");
    }
    const AnimationClip& clip = _controller.states[static_cast<std::size_t>(index)].clip;
    // Half of a 1.5 s clip starts at 0.75 s. The next Evaluate still looks for transitions first,
    // so a trigger already set can replace this state before it writes anything.
    Enter(index, static_cast<double>(normalizedTime) * clip.Length());
}

const std::string& Animator::CurrentStateName() const {
    const int state = _state >= 0 ? _state : _controller.DefaultStateIndex();
    return state >= 0 ? _controller.states[static_cast<std::size_t>(state)].name : kNoState;
}

float Animator::NormalizedTime() const {
    if (_state < 0) {
        return 0.0f;
    }
    const float length = _controller.states[static_cast<std::size_t>(_state)].clip.Length();
    // Loops are not wrapped here: 3 s into a looping 1.5 s clip gives 2, so an exit time can ask
    // for several rounds. A clip without length counts as finished, which also avoids dividing by
    // zero.
    return length > 0.0f ? static_cast<float>(_stateTime / length) : 1.0f;
}

void Animator::Enter(int state, double timeSeconds) {
    _state = state;
    _stateTime = timeSeconds;
    _justEntered = true;
}

bool Animator::Applies(const AnimatorTransition& transition, bool fromAnyState) const {
    if (!transition.trigger.empty() && !IsTriggerSet(transition.trigger)) {
        return false;
    }
    if (transition.hasExitTime && NormalizedTime() < transition.exitTime) {
        return false;
    }
    // A transition refused here keeps its trigger set, since Evaluate clears only the trigger of
    // the one it takes; it can still fire once another state is current.
    return !fromAnyState ||
           _controller.StateIndex(transition.to) != _state; // no restart of the current state
}

// Needs a current state. Any-state transitions come before the state's own, and within each list
// the first that applies wins, so authored order is priority.
const AnimatorTransition* Animator::FindTransition() const {
    for (const AnimatorTransition& transition : _controller.anyStateTransitions) {
        if (Applies(transition, true)) {
            return &transition;
        }
    }
    for (const AnimatorTransition& transition :
         _controller.states[static_cast<std::size_t>(_state)].transitions) {
        if (Applies(transition, false)) {
            return &transition;
        }
    }
    return nullptr;
}

// --- Evaluation -------------------------------------------------------------------------------

void Animator::Evaluate(double scaledDeltaSeconds, double unscaledDeltaSeconds) {
    if (_controller.states.empty()) {
        return;
    }
    if (!_bound) {
        Bind();
    }
    if (_state < 0) {
        Enter(_controller.DefaultStateIndex(), 0.0);
    }
    // Transitions are judged on the time reached last frame. An exit time of 1 is therefore met
    // one Evaluate after the clip has written its end, so the last values are shown before the
    // change.
    if (const AnimatorTransition* transition = FindTransition()) {
        if (!transition->trigger.empty()) {
            ResetTrigger(transition->trigger);
        }
        Enter(_controller.StateIndex(transition->to), 0.0);
    }
    const AnimatorState& state = _controller.states[static_cast<std::size_t>(_state)];
    // A state just entered writes its exact start time first: entered at 0 with 0.02 s frames, it
    // writes 0, then 0.02 at normal speed.
    if (!_justEntered) {
        _stateTime += (_unscaledTime ? unscaledDeltaSeconds : scaledDeltaSeconds) * state.speed;
        const double length = state.clip.Length();
        // Holding the time at the end keeps writing the last values each frame and keeps the
        // normalised time at 1.
        if (!state.clip.loop && _stateTime > length) {
            _stateTime = length;
        }
    }
    _justEntered = false;
    Write();
}

void Animator::Write() {
    const AnimatorState& state = _controller.states[static_cast<std::size_t>(_state)];
    const double length = state.clip.Length();
    double time = _stateTime;
    // _stateTime itself keeps growing for the exit times; only the sampling time wraps, so 3.5 s
    // into a 1.5 s loop samples 0.5 s. The length test keeps fmod from yielding NaN.
    if (state.clip.loop && length > 0.0) {
        time = std::fmod(time, length);
    }
    const auto t = static_cast<float>(time);
    StateBindings& bindings = _bindings[static_cast<std::size_t>(_state)];
    for (const FloatBinding& binding : bindings.floats) {
        // The setter may capture its component, so it must not be called once that component is
        // gone.
        if (binding.owner.IsAlive()) {
            binding.setter(binding.curve->Evaluate(t));
        }
    }
    for (const TransformBinding& binding : bindings.transforms) {
        Transform* transform = binding.transform.Get();
        if (transform == nullptr) {
            continue;
        }
        const auto& c = binding.channels;
        // Read back only what the clip leaves alone, so a partly driven vector keeps the rest.
        if (c[0] || c[1] || c[2]) {
            Vector3 p = transform->LocalPosition();
            for (int i = 0; i < 3; ++i) {
                if (c[i]) {
                    p[i] = c[i]->Evaluate(t);
                }
            }
            transform->SetLocalPosition(p);
        }
        if (c[3] || c[4] || c[5]) {
            Vector3 s = transform->LocalScale();
            for (int i = 0; i < 3; ++i) {
                if (c[3 + i]) {
                    s[i] = c[3 + i]->Evaluate(t);
                }
            }
            transform->SetLocalScale(s);
        }
        if (c[6] || c[7] || c[8]) {
            // With all three angles driven, the current ones are not needed and zero is a mere
            // placeholder.
            Vector3 e = (c[6] && c[7] && c[8]) ? Vector3(0.0f) : transform->LocalEulerAngles();
            for (int i = 0; i < 3; ++i) {
                if (c[6 + i]) {
                    e[i] = c[6 + i]->Evaluate(t);
                }
            }
            transform->SetLocalEulerAngles(e);
        }
    }
}

// --- Binding ----------------------------------------------------------------------------------

void Animator::Bind() {
    // Set before binding, so a curve that fails is reported once and not every frame. Objects
    // added later are not looked up until playback is reset.
    _bound = true;
    // One entry per state, in the controller's order, because Write looks bindings up by state
    // index.
    _bindings.assign(_controller.states.size(), {});
    for (std::size_t i = 0; i < _controller.states.size(); ++i) {
        const AnimatorState& state = _controller.states[i];
        for (const CurveBinding& binding : state.clip.curves) {
            BindCurve(_bindings[i], state, binding);
        }
    }
}

// A curve that cannot be bound is logged and left out; the state's other curves still play.
void Animator::BindCurve(StateBindings& bindings, const AnimatorState& state,
                         const CurveBinding& binding) {
    auto fail = [&](const std::string& reason) {
        Log::Error("Animator on '" + Name() + "', state '" + state.name + "': cannot drive '" +
                   binding.path + "' " + binding.component + "." + binding.property + ": " +
                   reason);
    };
    Transform* target = &GetTransform();
    if (!binding.path.empty() && binding.path != ".") {
        target = GetTransform().Find(binding.path);
        if (target == nullptr) {
            fail("no object at that path");
            return;
        }
    }
    if (binding.component == "Transform") {
        const int channel = TransformPropertyIndex(binding.property);
        if (channel < 0) {
            fail("Transform has no such animated property");
            return;
        }
        // Curves for the same transform share one entry, so Write sets each vector once. If two
        // curves drive the same channel, the later one wins.
        auto existing =
            std::find_if(bindings.transforms.begin(), bindings.transforms.end(),
                         [&](const TransformBinding& b) { return b.transform.Get() == target; });
        if (existing == bindings.transforms.end()) {
            bindings.transforms.push_back({Ref<Transform>(*target), {}});
            existing = std::prev(bindings.transforms.end());
        }
        existing->channels[static_cast<std::size_t>(channel)] = &binding.curve;
        return;
    }
    // The first component of a matching type decides: if it cannot offer the property, later ones
    // of that type are not tried.
    for (const auto& component : target->GetGameObject().Components()) {
        if (!TypeMatches(*component, binding.component)) {
            continue;
        }
        auto* animatable = dynamic_cast<Animatable*>(component.get());
        if (animatable == nullptr) {
            fail("the component offers no animated values (it is not Animatable)");
            return;
        }
        AnimatedFloatSetter setter = animatable->FindAnimatedFloat(binding.property);
        if (!setter) {
            fail("the component has no such animated property");
            return;
        }
        // The curve is not copied: the pointer leads into _controller and holds only while its
        // states and curves stay in place.
        bindings.floats.push_back({Ref<Component>(*component), std::move(setter), &binding.curve});
        return;
    }
    fail("the object has no such component");
}

} // namespace pulley
