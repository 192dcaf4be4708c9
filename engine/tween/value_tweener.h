// The nodes that tween one value through a getter and a setter: any float, Vector2, Vector3,
// Vector4 / Color or Quaternion a component exposes. Engine internals: build them through
// TweenServer::To and FromTo.
#pragma once

#include "engine/core/types.h"
#include "engine/tween/tween_node.h"

#include <glm/ext/quaternion_exponential.hpp>

#include <concepts>
#include <functional>
#include <stdexcept>
#include <utility>

namespace pulley {

/// How a value type is interpolated, offset (relative tweens) and repeated (Incremental loops).
/// Specialise it to make another type tweenable.
template <class T>
struct TweenValueTraits;

/// Floats and float vectors: straight lines, offsets add.
template <class T>
requires std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> ||
    std::same_as<T, Vector4>
struct TweenValueTraits<T> {
    /// a at 0, b at 1, on past them for overshooting eases.
    static T Interpolate(const T& a, const T& b, float progress) { return a + (b - a) * progress; }
    /// The end of a relative tween: start moved by offset.
    static T Offset(const T& start, const T& offset) { return start + offset; }
    /// What one cycle changes.
    static T Change(const T& from, const T& to) { return to - from; }
    /// `value` moved by `times` cycles' change.
    static T Repeat(const T& value, const T& change, int times) {
        return value + change * static_cast<float>(times);
    }
};

/// Rotations: the shorter arc at constant angular speed; a relative end turns the start further
/// by the offset rotation (start * offset).
template <>
struct TweenValueTraits<Quaternion> {
    static Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float progress) {
        return glm::normalize(glm::slerp(a, b, progress));
    }
    static Quaternion Offset(const Quaternion& start, const Quaternion& offset) {
        return glm::normalize(start * offset);
    }
    static Quaternion Change(const Quaternion& from, const Quaternion& to) {
        return glm::inverse(from) * to;
    }
    static Quaternion Repeat(const Quaternion& value, const Quaternion& change, int times) {
        return glm::normalize(value * glm::pow(change, static_cast<float>(times)));
    }
};

template <class T>
concept TweenValue = requires(const T& value, float progress, int times) {
    { TweenValueTraits<T>::Interpolate(value, value, progress) } -> std::convertible_to<T>;
    { TweenValueTraits<T>::Offset(value, value) } -> std::convertible_to<T>;
    { TweenValueTraits<T>::Change(value, value) } -> std::convertible_to<T>;
    { TweenValueTraits<T>::Repeat(value, value, times) } -> std::convertible_to<T>;
};

namespace detail {

template <TweenValue T>
class ValueTweener final : public Tweener {
public:
    using Traits = TweenValueTraits<T>;

    ValueTweener(TweenServer& server, std::function<T()> getter, std::function<void(T)> setter,
                 T endValue, double durationSeconds)
        : Tweener(server, durationSeconds)
        , _getter(std::move(getter))
        , _setter(std::move(setter))
        , _endArgument(std::move(endValue)) {
        if (!_getter || !_setter) {
            throw std::invalid_argument("a value tween needs both a getter and a setter");
        }
    }

    /// Starts from `start` instead of the value read when the tween starts.
    void SetFixedStart(T start) {
        _start = std::move(start);
        _hasFixedStart = true;
    }

    void ApplyFrom(bool relative) override {
        const T current = _getter();
        const T from = relative ? Traits::Offset(current, _endArgument) : _endArgument;
        SetFixedStart(from);
        _endArgument = current;
        _fromApplied = true;
        _setter(from);
    }

protected:
    void Startup() override {
        if (!_hasFixedStart) {
            _start = _getter();
        }
        _end =
            options.relative && !_fromApplied ? Traits::Offset(_start, _endArgument) : _endArgument;
        _change = Traits::Change(_start, _end);
    }

    void Render(float eased, int loop) override {
        if (loop == 0) {
            _setter(Traits::Interpolate(_start, _end, eased));
        } else {
            _setter(Traits::Interpolate(Traits::Repeat(_start, _change, loop),
                                        Traits::Repeat(_end, _change, loop), eased));
        }
    }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _endArgument;
    T _start{};
    T _end{};
    T _change{};
    bool _hasFixedStart = false;
    bool _fromApplied = false;
};

} // namespace detail
} // namespace pulley
