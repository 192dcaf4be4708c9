/*
 * Holds references to the enabled animators and evaluates them from a phase callback that lives as
 * long as the server. Each run walks a copy of the list, skips animators that were disabled or
 * destroyed meanwhile, and finally drops the dead entries.
 */
#include "engine/animation/animation_server.h"

#include "engine/animation/animator.h"
#include "engine/core/hook_guard.h"

#include <algorithm>

namespace pulley {

AnimationServer::AnimationServer(World& world)
    : _world(world)
    , _phaseId(world.AddPhaseCallback(FramePhase::Animation, "animation", [this] { RunFrame(); })) {
}

AnimationServer::~AnimationServer() {
    // The callback captures this, so it must not outlive the server.
    _world.RemovePhaseCallback(_phaseId);
}

std::size_t AnimationServer::AnimatorCount() const {
    return std::count_if(_animators.begin(), _animators.end(),
                         [](const Ref<Animator>& animator) { return animator.IsAlive(); });
}

void AnimationServer::Add(Animator& animator) {
    // A second entry for the same animator would evaluate it twice a frame, and its clips would
    // play at double speed.
    if (std::find(_animators.begin(), _animators.end(), Ref<Animator>(animator)) ==
        _animators.end()) {
        _animators.emplace_back(animator);
    }
}

void AnimationServer::Remove(Animator& animator) {
    std::erase(_animators, Ref<Animator>(animator));
}

void AnimationServer::RunFrame() {
    const Clock& clock = _world.GetClock();
    const double scaled = clock.DeltaTime();
    const double unscaled = clock.UnscaledDeltaTime();
    // A copy: a setter may enable or disable animators.
    const std::vector<Ref<Animator>> animators = _animators;
    for (const Ref<Animator>& ref : animators) {
        Animator* animator = ref.Get();
        if (animator == nullptr || !animator->IsActiveAndEnabled()) {
            continue;
        }
        detail::InvokeHook(*animator, "Evaluate", [&] { animator->Evaluate(scaled, unscaled); });
    }
    std::erase_if(_animators, [](const Ref<Animator>& animator) { return !animator.IsAlive(); });
}

} // namespace pulley
