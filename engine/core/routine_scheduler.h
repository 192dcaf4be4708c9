// RoutineScheduler: owns the started routines of a world and resumes them in its routine phase.
//
// Routines resume in the order they were started. See routine.h for the life cycle and the exact
// frame each wait resumes on.
#pragma once

#include "engine/core/routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pulley {

class Clock;

struct RoutineState {
    Routine::Handle coroutine;
    RoutineScheduler* scheduler = nullptr;
    Component* host = nullptr;
    detail::Wait wait;
    std::int64_t lastStepFrame = -1;
    // Where handles find it: the scheduler's slot and that slot's generation when it started.
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool running = false;
    bool ended = false;
    bool stopRequested = false;
};

namespace detail {

/// The slot table a scheduler shares with its handles. A slot names a started routine until the
/// scheduler forgets it after its end; then its generation moves on and the slot may be reused.
struct RoutineSlots {
    struct Slot {
        RoutineState* state = nullptr;
        std::uint32_t generation = 0;
    };
    /// Null once the scheduler is gone.
    RoutineScheduler* scheduler = nullptr;
    std::vector<Slot> slots;
};

} // namespace detail

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the routine and runs its first step now. The caller has checked that the host may run
    /// routines. Throws std::invalid_argument for an empty routine.
    RoutineHandle Start(Component& host, Routine routine);

    void Stop(const RoutineHandle& handle);
    /// Stops every routine whose host matches; waiters on them resume on a later frame.
    void StopWhere(const std::function<bool(const Component& host)>& hostMatches);

    /// The routine phase: resumes every routine whose wait is over and that has not stepped in
    /// this frame, then forgets the ended ones.
    void ResumeDue();

    /// Routines started and not yet ended.
    std::size_t RunningCount() const;

    const Clock& GetClock() const { return _clock; }

private:
    friend class RoutineHandle;
    friend RoutineHandle detail::StartNested(Routine::Handle, Routine);

    bool IsDue(RoutineState& state);
    void Step(RoutineState& state);
    void End(RoutineState& state, bool wakeWaiters);
    void Stop(RoutineState& state);
    /// A free slot (the most recently freed first) for a new routine.
    void Occupy(RoutineState& state);
    void Release(RoutineState& state);

    const Clock& _clock;
    std::vector<std::unique_ptr<RoutineState>> _routines; // in start order
    std::shared_ptr<detail::RoutineSlots> _slots = std::make_shared<detail::RoutineSlots>();
    std::vector<std::uint32_t> _freeSlots;
};

} // namespace pulley
