#include "engine/tween/jump_tweener.h"

#include <cmath>
#include <stdexcept>

namespace pulley::detail {

JumpTweener::JumpTweener(TweenServer& server, std::function<Vector3()> getter,
                         std::function<void(Vector3)> setter, Vector3 endValue, float jumpPower,
                         int jumpCount, double durationSeconds)
    : Tweener(server, durationSeconds)
    , _getter(std::move(getter))
    , _setter(std::move(setter))
    , _endArgument(endValue)
    , _jumpPower(jumpPower)
    , _jumpCount(jumpCount) {
    if (!_getter || !_setter) {
        throw std::invalid_argument("a jump needs both a getter and a setter");
    }
    if (jumpCount < 1) {
        throw std::invalid_argument("a jump needs at least one hop, got " +
                                    std::to_string(jumpCount));
    }
    if (!std::isfinite(jumpPower)) {
        throw std::invalid_argument("a jump's power must be finite");
    }
}

void JumpTweener::Startup() {
    _start = _getter();
    _end = options.relative ? _start + _endArgument : _endArgument;
}

void JumpTweener::Render(float eased, int loop) {
    const Vector3 change = _end - _start;
    const Vector3 ground = _start + change * (eased + static_cast<float>(loop));
    // Each hop is the parabola 4u(1 - u) over its share u of the eased progress: height 0 at
    // both feet and jumpPower at the apex. Overshooting eases do not hop past the last foot.
    const float progress = eased < 0.0f ? 0.0f : (eased > 1.0f ? 1.0f : eased);
    const float hops = progress * static_cast<float>(_jumpCount);
    const float u = hops - std::floor(hops);
    const float height = progress >= 1.0f ? 0.0f : _jumpPower * 4.0f * u * (1.0f - u);
    _setter(ground + kVectorUp * height);
}

} // namespace pulley::detail
