// Routines: C++20 coroutines the world resumes once per frame, hosted by a component.
//
//   Routine Blink(Renderer& r) {
//       for (int i = 0; i < 3; ++i) {
//           r.SetVisible(false);
//           co_await WaitForSeconds(0.1);
//           r.SetVisible(true);
//           co_await NextFrame();
//       }
//   }
//   RoutineHandle h = StartRoutine(Blink(renderer));   // on a component
//
// Life cycle: created (not started) -> started: its first step runs inside StartRoutine -> waiting
// (resumed by the world in the routine phase of a later frame when its wait is over) -> finished,
// or stopped (StopRoutine, its host's object deactivated or removed). A routine resumes at most
// once per frame, so one started during a frame never resumes again in that frame.
//
// Waits:
// - NextFrame(): the next frame.
// - WaitForSeconds(s): the first later frame whose scaled time (sampled at frame start) has reached
//   the time of the frame the wait began in plus s; 0 means the next frame. A time scale of 0
//   freezes it.
// - WaitForSecondsRealtime(s): the same on real time since start-up.
// - WaitUntil(f) / WaitWhile(f): the first later frame at which f() is true / false.
// - a RoutineHandle: until that routine has ended; a waiter that has not stepped in the frame the
//   awaited routine ends resumes right after it, in the same frame.
// - a Routine (co_await Other()): starts it on the same host and waits for it.
// Wait objects are plain values and may be awaited again.
//
// An exception escaping a routine, or its WaitUntil/WaitWhile condition, whatever was thrown, is
// logged as an error and ends that routine only; a routine that was waiting for it then resumes as
// if it had finished.
//
// Hazard: a coroutine lambda's captures live in the lambda object, not in the coroutine frame;
// prefer member functions or free functions taking arguments by value.
#pragma once

#include "engine/core/std_compat.h" // <coroutine>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace pulley {

class Component;
class RoutineScheduler;
struct RoutineState;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept
        : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// True when this holds a coroutine that has not been handed to a scheduler.
    bool Valid() const { return static_cast<bool>(_handle); }

    /// Gives up the coroutine (the scheduler takes ownership).
    Handle Release() { return std::exchange(_handle, {}); }

    /// co_await Other(): starts Other on the awaiting routine's host and waits for it to end.
    auto operator co_await() &&;

private:
    explicit Routine(Handle handle)
        : _handle(handle) {}
    Handle _handle;
};

namespace detail {
struct RoutineSlots;
} // namespace detail

/// A handle to a started routine: says whether it still runs and can stop it.
///
/// It names the routine by the scheduler's slot and that slot's generation, as value handles
/// do: a slot is reused once its routine has ended and been forgotten, with a new generation, so
/// a handle to an ended routine never mistakes the slot's next routine for its own. A handle
/// may outlive its scheduler (it then reads as not running).
class RoutineHandle {
public:
    RoutineHandle() = default;

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    /// Stops the routine (no effect when it already ended). A routine stopping itself runs on to
    /// its next wait, then ends.
    void Stop() const;

    /// The scheduler's slot and the generation of that slot this handle names (diagnostics).
    std::uint32_t Slot() const { return _slot; }
    std::uint32_t Generation() const { return _generation; }

    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return a._slots == b._slots && a._slot == b._slot && a._generation == b._generation;
    }

    // co_await handle: waits until the routine has ended.
    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle awaiting) const;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    RoutineHandle(std::shared_ptr<const detail::RoutineSlots> slots, std::uint32_t slot,
                  std::uint32_t generation)
        : _slots(std::move(slots))
        , _slot(slot)
        , _generation(generation) {}

    /// The routine in the named slot, if it is still that generation's.
    RoutineState* State() const;

    std::shared_ptr<const detail::RoutineSlots> _slots;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

namespace detail {

/// What a suspended routine waits for; filled by the awaiters below.
struct Wait {
    enum class Kind { NextFrame, ScaledUntil, RealUntil, Until, While, Routine };
    Kind kind = Kind::NextFrame;
    double untilSeconds = 0.0;
    std::function<bool()> condition;
    RoutineHandle awaited;
};

void Suspend(Routine::Handle awaiting, Wait wait);
/// Time of the current frame on the scaled (real == false) or real clock.
double FrameTime(Routine::Handle awaiting, bool real);
/// Starts `routine` on the awaiting routine's host; the returned handle is not running when it
/// already ended inside its first step.
RoutineHandle StartNested(Routine::Handle awaiting, Routine routine);

template <Wait::Kind K>
struct TimedAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) const {
        constexpr bool real = K == Wait::Kind::RealUntil;
        Wait wait;
        wait.kind = K;
        wait.untilSeconds = FrameTime(awaiting, real) + seconds;
        Suspend(awaiting, std::move(wait));
    }
    void await_resume() const noexcept {}
};

template <Wait::Kind K>
struct ConditionAwaiter {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) const {
        Wait wait;
        wait.kind = K;
        wait.condition = condition;
        Suspend(awaiting, std::move(wait));
    }
    void await_resume() const noexcept {}
};

struct NestedAwaiter {
    Routine routine;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle awaiting) {
        started = StartNested(awaiting, std::move(routine));
        if (!started.IsRunning()) {
            return false; // ended in its first step: carry on at once
        }
        Wait wait;
        wait.kind = Wait::Kind::Routine;
        wait.awaited = started;
        Suspend(awaiting, std::move(wait));
        return true;
    }
    void await_resume() const noexcept {}
};

} // namespace detail

/// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle awaiting) const { detail::Suspend(awaiting, {}); }
    void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled time (see the header comment for the exact frame).
struct WaitForSeconds {
    double seconds = 0.0;
    explicit WaitForSeconds(double s)
        : seconds(s) {}
    auto operator co_await() const {
        return detail::TimedAwaiter<detail::Wait::Kind::ScaledUntil>{seconds};
    }
};

/// Waits `seconds` of real time since start-up.
struct WaitForSecondsRealtime {
    double seconds = 0.0;
    explicit WaitForSecondsRealtime(double s)
        : seconds(s) {}
    auto operator co_await() const {
        return detail::TimedAwaiter<detail::Wait::Kind::RealUntil>{seconds};
    }
};

/// Waits until the condition is true, checked once per later frame.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c)
        : condition(std::move(c)) {}
    auto operator co_await() const {
        return detail::ConditionAwaiter<detail::Wait::Kind::Until>{condition};
    }
};

/// Waits while the condition is true, checked once per later frame.
struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c)
        : condition(std::move(c)) {}
    auto operator co_await() const {
        return detail::ConditionAwaiter<detail::Wait::Kind::While>{condition};
    }
};

inline auto Routine::operator co_await() && {
    return detail::NestedAwaiter{std::move(*this), {}};
}

} // namespace pulley
