/*
 * Owns the top-level tweens of one world, steps them once per frame and finds groups of them to
 * kill, complete or count. Building appends a node to the root list and returns a handle; the
 * phase callback then walks that list and compacts it at the end. Killed or finished nodes and
 * slots emptied by a move into a sequence stay in the list until that compaction, so code that
 * walks it skips both. Group operations turn a test into a list of handles first and then act
 * through those handles.
 */
#include "engine/tween/tween_server.h"

#include "engine/core/component.h"
#include "engine/core/hook_guard.h"
#include "engine/core/object.h"
#include "engine/tween/jump_tweener.h"
#include "engine/tween/sequence_node.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley {

// The registered callback captures this server's address, so the server must unregister it before
// it goes away.
TweenServer::TweenServer(World& world)
    : _world(world)
    , _phaseId(world.AddPhaseCallback(FramePhase::Tweens, "tweens", [this] { RunFrame(); })) {}

TweenServer::~TweenServer() {
    _world.RemovePhaseCallback(_phaseId);
}

void TweenServer::CheckDuration(float durationSeconds) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is
    // rejected along with negatives. Infinity passes that half and is caught by the second. Zero
    // is accepted.
    if (!(durationSeconds >= 0.0f) || !std::isfinite(durationSeconds)) {
        throw std::invalid_argument("a tween's duration must be a finite number of seconds >= 0, "
                                    "got " +
                                    std::to_string(durationSeconds));
    }
}

TweenHandle TweenServer::Adopt(std::unique_ptr<detail::TweenNode> node,
                               const TweenOptions& options) {
    // Stamped before the node is listed: a tween built by a callback during the frame loop is
    // reached by that same loop, and the stamp makes it wait.
    node->createdFrame = _world.GetClock().FrameCount();
    detail::TweenNode* raw = node.get();
    _roots.push_back(std::move(node));
    TweenHandle handle(raw->Status(), raw);
    try {
        handle.SetOptions(options);
    } catch (...) {
        // The node is already in the list when a setting is refused. Marking it gone keeps it from
        // ever playing, and the next compaction frees it.
        raw->MarkGone(TweenState::Killed);
        throw;
    }
    return handle;
}

TweenHandle TweenServer::Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                              Vector3 endValue, float jumpPower, int jumpCount,
                              float durationSeconds, const TweenOptions& options) {
    CheckDuration(durationSeconds);
    return Adopt(std::make_unique<detail::JumpTweener>(*this, std::move(getter), std::move(setter),
                                                       endValue, jumpPower, jumpCount,
                                                       durationSeconds),
                 options);
}

SequenceHandle TweenServer::Sequence() {
    auto node = std::make_unique<detail::SequenceNode>(*this);
    node->createdFrame = _world.GetClock().FrameCount();
    detail::SequenceNode* raw = node.get();
    _roots.push_back(std::move(node));
    return SequenceHandle(raw->Status(), raw);
}

std::unique_ptr<detail::TweenNode> TweenServer::Detach(detail::TweenNode& node) {
    for (auto& root : _roots) {
        if (root.get() == &node) {
            // Moving the pointer out leaves a null slot instead of erasing it, so the indexes of a
            // frame loop in progress stay valid.
            return std::move(root); // the empty slot is dropped by the next compaction
        }
    }
    throw std::logic_error("the tween does not belong to this tween server");
}

// --- Frame ------------------------------------------------------------------------------------

void TweenServer::RunFrame() {
    const Clock& clock = _world.GetClock();
    const std::int64_t frame = clock.FrameCount();
    const double scaled = clock.DeltaTime();
    const double unscaled = clock.UnscaledDeltaTime();
    // By index: callbacks may build tweens (appended, first advanced next frame).
    for (std::size_t i = 0; i < _roots.size(); ++i) {
        // A plain pointer to the node, not a reference to the slot: a callback that builds a tween
        // can make the vector reallocate, while the node itself stays put.
        detail::TweenNode* node = _roots[i].get();
        // A tween built in frame 10 is skipped while the count is 10 and first advances in frame
        // 11.
        if (node == nullptr || !node->IsAlive() || node->createdFrame >= frame) {
            continue;
        }
        const double delta = node->options.unscaledTime ? unscaled : scaled;
        detail::InvokeGuarded(
            [node] {
                const TweenId& id = node->options.id;
                return std::string("a tween") + (id.IsSet() ? " with id " + id.Describe() : "");
            },
            [&] {
                try {
                    node->AdvanceRoot(delta);
                } catch (...) {
                    // Marked gone before the exception travels on to the guard, so the failed
                    // tween is skipped from now on and its OnKill does not run.
                    node->MarkGone(TweenState::Killed);
                    throw;
                }
            });
    }
    Compact();
}

void TweenServer::Compact() {
    std::erase_if(_roots, [](const auto& node) { return node == nullptr || !node->IsAlive(); });
}

// --- Finding ----------------------------------------------------------------------------------

TweenServer::Test TweenServer::ById(const TweenId& id) {
    // The id is copied into the test. Tweens without an id never match, even when the id searched
    // for is unset too.
    return [id](const detail::TweenNode& node) {
        return node.options.id.IsSet() && node.options.id == id;
    };
}

TweenServer::Test TweenServer::ByTarget(const Lifeline* target) {
    // Compares addresses. A node shares ownership of its target's lifeline, so that address cannot
    // be reused by another object while the node exists.
    return [target](const detail::TweenNode& node) { return node.target.get() == target; };
}

std::vector<TweenHandle> TweenServer::Matching(const Test& test) const {
    std::vector<TweenHandle> found;
    for (const auto& node : _roots) {
        // The test also looks inside sequences, but the handle is for the root: a sequence with
        // three matching children is found once and counts as one.
        if (node != nullptr && node->IsAlive() && node->Matches(test)) {
            found.push_back(TweenHandle(node->Status(), node.get()));
        }
    }
    return found;
}

int TweenServer::Kill(const Test& test, bool complete) {
    // Collected first: a callback run by one kill may build or kill other tweens.
    const std::vector<TweenHandle> found = Matching(test);
    for (TweenHandle handle : found) {
        handle.Kill(complete);
    }
    // Counts what was found, not what this loop ended: if the first tween's OnKill kills the
    // second, both are still counted.
    return static_cast<int>(found.size());
}

int TweenServer::Complete(const Test& test) {
    const std::vector<TweenHandle> found = Matching(test);
    for (TweenHandle handle : found) {
        handle.Complete();
    }
    // Endless tweens are included although completing leaves them playing: two finite and one
    // endless match return 3.
    return static_cast<int>(found.size());
}

std::size_t TweenServer::Count(const Test& test) const {
    return Matching(test).size();
}

int TweenServer::KillAll(bool complete) {
    return Kill([](const detail::TweenNode&) { return true; }, complete);
}

int TweenServer::KillById(const TweenId& id, bool complete) {
    return Kill(ById(id), complete);
}

int TweenServer::KillByTarget(const GameObject& target, bool complete) {
    return Kill(ByTarget(target.GetLifeline().get()), complete);
}

int TweenServer::KillByTarget(const Component& target, bool complete) {
    return Kill(ByTarget(target.GetLifeline().get()), complete);
}

int TweenServer::CompleteAll() {
    return Complete([](const detail::TweenNode&) { return true; });
}

int TweenServer::CompleteById(const TweenId& id) {
    return Complete(ById(id));
}

int TweenServer::CompleteByTarget(const GameObject& target) {
    return Complete(ByTarget(target.GetLifeline().get()));
}

int TweenServer::CompleteByTarget(const Component& target) {
    return Complete(ByTarget(target.GetLifeline().get()));
}

std::size_t TweenServer::ActiveCount() const {
    // The list's size would be too high between compactions, when ended nodes and empty slots are
    // still in it.
    return std::count_if(_roots.begin(), _roots.end(),
                         [](const auto& node) { return node != nullptr && node->IsAlive(); });
}

std::size_t TweenServer::CountById(const TweenId& id) const {
    return Count(ById(id));
}

std::size_t TweenServer::CountByTarget(const GameObject& target) const {
    return Count(ByTarget(target.GetLifeline().get()));
}

std::size_t TweenServer::CountByTarget(const Component& target) const {
    return Count(ByTarget(target.GetLifeline().get()));
}

} // namespace pulley
