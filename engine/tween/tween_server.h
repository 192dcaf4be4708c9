// TweenServer: every live tween of a world, advanced once per frame in FramePhase::Tweens.
//
//   auto& tweens = GetWorld().GetServer<TweenServer>();
//   tweens.To<float>([this] { return _fill; }, [this](float v) { _fill = v; }, 1.0f, 0.1f)
//       .SetEase(Ease::Linear).SetTarget(*this);
//   MoveTo(tweens, GetTransform(), target, 0.5f).SetEase(Ease::OutBounce);   // transform_tweens.h
//
// Life cycle of a tween:
//   Created    built; it does not move in the frame it was built in (whatever the phase)
//   Delayed    from the next frame's tween phase on, counting its delay down by the frame's delta
//              (scaled, or unscaled with SetUpdate(true)); the delta left over plays on at once
//   Playing    the first render reads the start values (OnStart), then every tween phase moves
//              it by the frame's delta and writes its value (OnUpdate); OnStepComplete per cycle
//   Completed  it reached the end of its last loop: end values written, OnComplete, OnKill; gone
//   Killed     Kill, KillById, KillByTarget, KillAll: OnKill; gone, its values left where they are
// A tween built in frame N and advanced with a fixed delta d has played k * d after frame N + k,
// so it ends in the frame whose time reaches its start frame's time plus its delay and duration,
// the same frame a routine's WaitForSeconds of that length would resume in.
//
// Removed targets: a tween whose target (SetTarget; every transform shortcut sets it) or any
// nested tween's target has been removed is killed before it next advances or completes, without
// callbacks (they would touch the removed object); its getter and setter are never called again.
// A tween without a target must only capture what outlives it.
//
// Kill / complete by id or target act on top-level tweens and sequences whose own id or target
// matches, or that contain a nested tween that does; the whole sequence goes. An exception
// escaping a tween's callback, getter or setter while the server advances it is logged as an
// error and kills that tween (silently); other tweens go on. Destroying the server (with its
// world) frees every tween without callbacks.
#pragma once

#include "engine/core/world.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/value_tweener.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace pulley {

class TweenServer : public Server {
public:
    /// Registers the tween phase with `world`.
    explicit TweenServer(World& world);
    ~TweenServer() override;
    TweenServer(const TweenServer&) = delete;
    TweenServer& operator=(const TweenServer&) = delete;

    // --- Building -------------------------------------------------------------------------------

    /// Tweens a value from what `getter` returns when the tween starts to `endValue` over
    /// `durationSeconds` (>= 0; 0 jumps to the end at the first render). T: float, Vector2,
    /// Vector3, Vector4 / Color, Quaternion (or any type with TweenValueTraits). Throws
    /// std::invalid_argument for an empty function or a negative or non-finite duration.
    template <TweenValue T>
    TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(T)>> setter, T endValue,
                   float durationSeconds, const TweenOptions& options = {});

    /// As To, from `startValue` (not read from the getter; nothing is written before the first
    /// render).
    template <TweenValue T>
    TweenHandle FromTo(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, T startValue,
                       T endValue, float durationSeconds, const TweenOptions& options = {});

    /// Moves a position to `endValue` while hopping `jumpCount` (>= 1) times along world up, each
    /// hop a parabola `jumpPower` high at its apex. The ease warps the whole motion, hops
    /// included. Relative makes `endValue` an offset.
    TweenHandle Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                     Vector3 endValue, float jumpPower, int jumpCount, float durationSeconds,
                     const TweenOptions& options = {});

    /// An empty sequence (see sequence.h).
    SequenceHandle Sequence();

    // --- Killing and completing -----------------------------------------------------------------

    /// Each returns how many top-level tweens it found. With `complete`, every one found is
    /// completed first (see TweenHandle::Kill).
    int KillAll(bool complete = false);
    int KillById(const TweenId& id, bool complete = false);
    int KillByTarget(const GameObject& target, bool complete = false);
    int KillByTarget(const Component& target, bool complete = false);
    int CompleteAll();
    int CompleteById(const TweenId& id);
    int CompleteByTarget(const GameObject& target);
    int CompleteByTarget(const Component& target);

    // --- Queries --------------------------------------------------------------------------------

    /// Top-level tweens and sequences that exist (paused and delayed ones included).
    std::size_t ActiveCount() const;
    std::size_t CountById(const TweenId& id) const;
    std::size_t CountByTarget(const GameObject& target) const;
    std::size_t CountByTarget(const Component& target) const;

private:
    friend class SequenceHandle;
    using Test = std::function<bool(const detail::TweenNode&)>;

    TweenHandle Adopt(std::unique_ptr<detail::TweenNode> node, const TweenOptions& options);
    /// Takes a top-level node out of the list (it is moving into a sequence).
    std::unique_ptr<detail::TweenNode> Detach(detail::TweenNode& node);
    void RunFrame();
    void Compact();
    std::vector<TweenHandle> Matching(const Test& test) const;
    int Kill(const Test& test, bool complete);
    int Complete(const Test& test);
    std::size_t Count(const Test& test) const;
    static Test ById(const TweenId& id);
    static Test ByTarget(const Lifeline* target);
    static void CheckDuration(float durationSeconds);

    World& _world;
    int _phaseId;
    std::vector<std::unique_ptr<detail::TweenNode>> _roots; // null where a node moved out
};

template <TweenValue T>
TweenHandle TweenServer::To(std::type_identity_t<std::function<T()>> getter,
                            std::type_identity_t<std::function<void(T)>> setter, T endValue,
                            float durationSeconds, const TweenOptions& options) {
    CheckDuration(durationSeconds);
    return Adopt(std::make_unique<detail::ValueTweener<T>>(*this, std::move(getter),
                                                           std::move(setter), std::move(endValue),
                                                           durationSeconds),
                 options);
}

template <TweenValue T>
TweenHandle TweenServer::FromTo(std::type_identity_t<std::function<T()>> getter,
                                std::type_identity_t<std::function<void(T)>> setter, T startValue,
                                T endValue, float durationSeconds, const TweenOptions& options) {
    CheckDuration(durationSeconds);
    auto node = std::make_unique<detail::ValueTweener<T>>(
        *this, std::move(getter), std::move(setter), std::move(endValue), durationSeconds);
    node->SetFixedStart(std::move(startValue));
    return Adopt(std::move(node), options);
}

} // namespace pulley
