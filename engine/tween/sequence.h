// SequenceHandle: tweens and callbacks placed on one timeline and played as one tween.
//
//   tweens.Sequence()
//       .Append(MoveTo(tweens, t, target, 0.5f).SetEase(Ease::OutBounce))   // 0 .. 0.5
//       .Join(ScaleTo(tweens, t, 0.25f, 0.5f))                              // 0 .. 0.5
//       .Append(ScaleTo(tweens, t, 1.0f, 0.25f).SetDelay(0.5f))             // 1.0 .. 1.25
//       .OnComplete([this] { _ready = true; });
//
// Placing: Append puts a tween at the current end of the sequence, Join at the place of the
// previous Append, Join or Insert (so it runs alongside it), Insert at a given time. A tween's
// delay moves its place later (and the sequence's end with it) instead of delaying it.
// AppendInterval lengthens the sequence; PrependInterval moves everything later. Callbacks run
// when the playhead crosses their time (AppendCallback at the current end).
//
// Adding a tween moves it into the sequence: the sequence then plays it on its own clock, and the
// tween must not have started, must not loop endlessly and must not be in another sequence (each
// refused with std::logic_error). A sequence cannot change once it has started playing.
//
// Playing: each child reads its start values when the playhead first reaches it, and is rendered
// only while the playhead crosses its span, in time order (reverse order on backward passes), so
// children placed later win over earlier ones on the same value. Loops: Restart puts every child
// back to its start before the next cycle; Yoyo plays the timeline backwards on odd cycles (the
// callbacks run on those too). Killing a sequence kills its children; the removal of any child's
// target kills the sequence.
#pragma once

#include "engine/tween/tween_handle.h"

#include <functional>

namespace pulley {

namespace detail {
class SequenceNode;
} // namespace detail

class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    SequenceHandle& Append(const TweenHandle& tween);
    SequenceHandle& Join(const TweenHandle& tween);
    /// At `atSeconds` from the sequence's start (>= 0).
    SequenceHandle& Insert(float atSeconds, const TweenHandle& tween);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& PrependInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> callback);
    SequenceHandle& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class TweenServer;
    SequenceHandle(std::shared_ptr<detail::TweenStatus> status, detail::SequenceNode* node);

    detail::SequenceNode& Editable(const char* operation) const;
    void Add(const char* operation, double atSeconds, const TweenHandle& tween);

    detail::SequenceNode* _sequence = nullptr;
};

} // namespace pulley
