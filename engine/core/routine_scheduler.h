// RoutineScheduler: owns the started routines of a world and resumes them in its routine phase.
//
// Routines resume in the order they were started. See routine.h for the life cycle and the exact
// frame each wait resumes on.
#pragma once

#include "engine/core/routine.h"

#include <cstddef>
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
    bool running = false;
    bool ended = false;
    bool stopRequested = false;
    std::shared_ptr<Lifeline> lifeline = std::make_shared<Lifeline>();
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock)
        : _clock(clock) {}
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

    const Clock& _clock;
    std::vector<std::unique_ptr<RoutineState>> _routines;
};

} // namespace pulley
