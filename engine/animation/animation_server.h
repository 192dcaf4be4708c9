// AnimationServer: evaluates every enabled Animator once per frame in FramePhase::Animation, in
// the order they were enabled. Animators add and remove themselves (OnEnable / OnDisable).
#pragma once

#include "engine/core/ref.h"
#include "engine/core/world.h"

#include <cstddef>
#include <vector>

namespace pulley {

class Animator;

class AnimationServer : public Server {
public:
    /// Registers the animation phase with `world`.
    explicit AnimationServer(World& world);
    ~AnimationServer() override;
    AnimationServer(const AnimationServer&) = delete;
    AnimationServer& operator=(const AnimationServer&) = delete;

    /// Animators evaluated each frame.
    std::size_t AnimatorCount() const;

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void RunFrame();

    World& _world;
    int _phaseId;
    std::vector<Ref<Animator>> _animators;
};

} // namespace pulley
