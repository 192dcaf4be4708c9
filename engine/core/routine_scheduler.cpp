/*
 * Runs coroutines frame by frame: an awaiter stores a wait in the routine's state through Suspend,
 * and ResumeDue later steps the routines whose wait IsDue accepts. Start takes over a coroutine,
 * gives it a slot and runs its first step at once. Step and Stop both finish a routine through
 * End, which destroys the frame and may step waiters straight away. Ended states stay in _routines
 * until the sweep that closes ResumeDue, so indices and references survive reentrant calls.
 * Handles share the slot table with the scheduler and find their routine by slot and generation.
 */
#include "engine/core/routine_scheduler.h"

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pulley {

namespace {

// Fixed-delta clocks accumulate binary fractions (0.02 is not exact); a wait due "at" a frame's
// time must not slip a frame because of the last bit.
constexpr double kTimeTolerance = 1e-9;

std::string HostName(const RoutineState& state) {
    return state.host != nullptr ? state.host->GetGameObject().Name() : std::string("?");
}

} // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

// Only a coroutine that was never released is destroyed here; Release empties the handle, so after
// Start the scheduler is the sole owner.
Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

RoutineState* RoutineHandle::State() const {
    if (!_slots || _slot >= _slots->slots.size()) {
        return nullptr;
    }
    const detail::RoutineSlots::Slot& slot = _slots->slots[_slot];
    return slot.generation == _generation ? slot.state : nullptr;
}

// An ended routine can keep its slot until the next sweep, so a matching generation is not enough
// and the ended flag is checked too.
bool RoutineHandle::IsRunning() const {
    const RoutineState* state = State();
    return state != nullptr && !state->ended;
}

void RoutineHandle::Stop() const {
    if (RoutineState* state = State(); state != nullptr && !state->ended) {
        state->scheduler->Stop(*state);
    }
}

void RoutineHandle::await_suspend(Routine::Handle awaiting) const {
    detail::Wait wait;
    wait.kind = detail::Wait::Kind::Routine;
    wait.awaited = *this;
    detail::Suspend(awaiting, std::move(wait));
}

namespace detail {

void Suspend(Routine::Handle awaiting, Wait wait) {
    awaiting.promise().state->wait = std::move(wait);
}

double FrameTime(Routine::Handle awaiting, bool real) {
    const Clock& clock = awaiting.promise().state->scheduler->GetClock();
    return real ? clock.RealtimeSinceStartup() : clock.TimeAsDouble();
}

// The nested first step runs inside the outer routine's own Step. The outer state is still marked
// running, so stopping it from there is deferred instead of destroying a frame in use.
RoutineHandle StartNested(Routine::Handle awaiting, Routine routine) {
    RoutineState& outer = *awaiting.promise().state;
    return outer.scheduler->Start(*outer.host, std::move(routine));
}

} // namespace detail

RoutineScheduler::RoutineScheduler(const Clock& clock)
    : _clock(clock) {
    _slots->scheduler = this;
}

RoutineScheduler::~RoutineScheduler() {
    // All states are marked ended before the first frame is destroyed, so a frame local whose
    // destructor stops another routine finds nothing left to do. End is bypassed, so no waiter is
    // stepped during teardown.
    for (auto& state : _routines) {
        state->ended = true;
    }
    for (auto& state : _routines) {
        if (Routine::Handle coroutine = std::exchange(state->coroutine, {})) {
            coroutine.destroy();
        }
    }
    // Handles that outlive the scheduler read as not running.
    for (auto& state : _routines) {
        Release(*state);
    }
    _slots->scheduler = nullptr;
}

// Reuses the most recently freed slot before growing the table. If slot 3 was freed at generation
// 0, its next routine gets slot 3 with generation 1, and old handles holding (3, 0) no longer
// match.
void RoutineScheduler::Occupy(RoutineState& state) {
    std::vector<detail::RoutineSlots::Slot>& slots = _slots->slots;
    if (_freeSlots.empty()) {
        state.slot = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    } else {
        state.slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    detail::RoutineSlots::Slot& slot = slots[state.slot];
    slot.state = &state;
    state.generation = slot.generation;
}

// Must run once per state: a second call would put the slot on the free list twice and two
// routines would share it.
void RoutineScheduler::Release(RoutineState& state) {
    detail::RoutineSlots::Slot& slot = _slots->slots[state.slot];
    slot.state = nullptr;
    ++slot.generation; // every handle to the ended routine now misses the slot's next one
    _freeSlots.push_back(state.slot);
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    Routine::Handle coroutine = routine.Release();
    if (!coroutine) {
        throw std::invalid_argument("cannot start an empty routine");
    }
    // The state lives on the heap because the promise, the slot and callers up the stack keep its
    // address while _routines may grow.
    auto owned = std::make_unique<RoutineState>();
    RoutineState& state = *owned;
    state.coroutine = coroutine;
    state.scheduler = this;
    state.host = &host;
    coroutine.promise().state = &state;
    Occupy(state);
    _routines.push_back(std::move(owned));
    RoutineHandle handle(_slots, state.slot, state.generation);
    // The first step may already end the routine, so the returned handle can read as not running.
    // Its state still exists, since only the sweep erases it.
    Step(state);
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    // Slot numbers mean something only within one table, so a handle from another scheduler is
    // ignored.
    if (handle._slots == _slots && handle.IsRunning()) {
        Stop(*handle.State());
    }
}

void RoutineScheduler::Stop(RoutineState& state) {
    if (state.ended) {
        return;
    }
    if (state.running) {
        state.stopRequested = true; // it runs on to its next wait, then ends
        return;
    }
    End(state, true);
}

void RoutineScheduler::StopWhere(const std::function<bool(const Component& host)>& hostMatches) {
    // Index loop: destroying a frame may start or stop other routines.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& state = *_routines[i];
        if (state.ended || !hostMatches(*state.host)) {
            continue;
        }
        if (state.running) {
            state.stopRequested = true;
        } else {
            // Waiters are not woken here: one on a matching host further down the list would
            // otherwise step once more before the loop reached it. Waiters on other hosts become
            // due in a later ResumeDue, when the awaited handle reads as not running.
            End(state, false);
        }
    }
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(_routines.begin(), _routines.end(), [](const auto& s) { return !s->ended; }));
}

// More than a query: it calls the routine's wait condition, and a throwing condition ends the
// routine. The frame check is what limits a routine to one step per frame.
bool RoutineScheduler::IsDue(RoutineState& state) {
    if (state.ended || state.running || state.lastStepFrame >= _clock.FrameCount()) {
        return false;
    }
    using Kind = detail::Wait::Kind;
    const detail::Wait& wait = state.wait;
    switch (wait.kind) {
    case Kind::NextFrame:
        return true;
    case Kind::ScaledUntil:
        // A wait of 0.1 begun at 2.0 is due at 2.1; a frame time of 2.0999999999 still counts,
        // because adding 1e-9 carries it past 2.1.
        return _clock.TimeAsDouble() + kTimeTolerance >= wait.untilSeconds;
    case Kind::RealUntil:
        return _clock.RealtimeSinceStartup() + kTimeTolerance >= wait.untilSeconds;
    case Kind::Routine:
        return !wait.awaited.IsRunning();
    case Kind::Until:
    case Kind::While:
        try {
            // One comparison serves both kinds: Until is due when the condition gives true, While
            // when it gives false.
            return wait.condition() == (wait.kind == Kind::Until);
        } catch (const std::exception& e) {
            Log::Error("Exception in the wait condition of a routine on '" + HostName(state) +
                       "': " + e.what());
        } catch (...) {
            // Whatever was thrown, it ends this routine only: nothing escapes the frame.
            Log::Error("Exception in the wait condition of a routine on '" + HostName(state) +
                       "': unknown exception");
        }
        End(state, true);
        return false;
    }
    return false;
}

void RoutineScheduler::Step(RoutineState& state) {
    state.running = true;
    // Recorded before resuming, so that anything the step triggers already sees this routine as
    // used up for the frame.
    state.lastStepFrame = _clock.FrameCount();
    state.coroutine.resume();
    state.running = false;
    if (state.coroutine.done() || state.stopRequested || state.ended) {
        // The exception is stored in the promise, inside the coroutine frame, so it has to be read
        // and logged before End destroys that frame.
        if (std::exception_ptr error =
                state.coroutine.done() ? state.coroutine.promise().exception : nullptr) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("Exception in a routine on '" + HostName(state) + "': " + e.what());
            } catch (...) {
                Log::Error("Exception in a routine on '" + HostName(state) + "'");
            }
        }
        End(state, true);
    }
}

void RoutineScheduler::End(RoutineState& state, bool wakeWaiters) {
    const bool first = !state.ended;
    // Set before the frame is destroyed, so a destructor that stops this same routine returns
    // early instead of destroying it twice.
    state.ended = true;
    if (!state.running && state.coroutine) {
        // Destroying the frame runs its locals' destructors, which may call back into us.
        Routine::Handle coroutine = std::exchange(state.coroutine, {});
        coroutine.destroy();
    }
    if (!first || !wakeWaiters) {
        return;
    }
    // Stepping a waiter can append routines, hence the index loop. A waiter that finishes in its
    // step calls End in turn, so a chain of waiting routines can unwind within one frame.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& other = *_routines[i];
        // By slot and generation: a routine that ended earlier in the slot is not this one.
        const RoutineHandle& awaited = other.wait.awaited;
        // A wait is not cleared on resumption, so a running or ended routine may still match by
        // its old wait; IsDue filters those out, along with waiters that already stepped this
        // frame.
        if (other.wait.kind == detail::Wait::Kind::Routine && awaited._slots == _slots &&
            awaited._slot == state.slot && awaited._generation == state.generation &&
            IsDue(other)) {
            Step(other);
        }
    }
}

void RoutineScheduler::ResumeDue() {
    // Routines started during the pass are appended and visited too, but their first step already
    // carries this frame's number, so they are not due.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& state = *_routines[i];
        if (IsDue(state)) {
            Step(state);
        }
    }
    // Erasing waits until the loop is over, and a state whose Step is still on the stack is kept
    // for a later sweep.
    std::erase_if(_routines, [this](const auto& s) {
        if (!s->ended || s->running) {
            return false;
        }
        Release(*s);
        return true;
    });
}

} // namespace pulley
