// The node behind a jump: a move to an end position with parabolic hops along world up.
// Engine internals: build jumps through TweenServer::Jump or JumpTo (transform_tweens.h).
#pragma once

#include "engine/core/types.h"
#include "engine/tween/tween_node.h"

#include <functional>

namespace pulley::detail {

class JumpTweener final : public Tweener {
public:
    /// Throws std::invalid_argument when a function is empty, jumpCount < 1 or jumpPower is not
    /// finite.
    JumpTweener(TweenServer& server, std::function<Vector3()> getter,
                std::function<void(Vector3)> setter, Vector3 endValue, float jumpPower,
                int jumpCount, double durationSeconds);

protected:
    void Startup() override;
    void Render(float eased, int loop) override;

private:
    std::function<Vector3()> _getter;
    std::function<void(Vector3)> _setter;
    Vector3 _endArgument;
    float _jumpPower;
    int _jumpCount;
    Vector3 _start{0.0f};
    Vector3 _end{0.0f};
};

} // namespace pulley::detail
