/*
 * Drives one game session from start-up to exit code as a small state machine. StepFrame acts on
 * _phase: Play steps the session and tests the ending conditions, EndPlay settles the moment and
 * the screenshot and picks the next phase, and Drain keeps stepping so that the run's events can
 * go out. Failures are kept in _exitCode, with _finishEarly set where no summary is to follow.
 * Finish turns this state and the watchers' records into the printed summary, the report and the
 * exit code. The options and both streams are held by reference, so they must outlive the run.
 */
#include "app/skyqueue/game.h"

#include "app/skyqueue/exit_codes.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"
#include "event-kit/event_drain.h"
#include "template/coordination/game_coordinator_impl.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/template_graph.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>

namespace skyqueue {

namespace {

using Talvo::PrototypeTemplate::TemplateGraph;
using Talvo::PrototypeTemplate::Demo::DemoGraph;

// Applies to a headless run given no frame count, no levels to play and no screenshot to wait for.
constexpr std::int64_t kDefaultHeadlessFrames = 600;
/// Game seconds a --levels run may spend on one level before it is called stuck.
constexpr double kLevelTimeLimitSeconds = 600.0;
/// The drain before exit: at most this much game time.
constexpr double kDrainLimitSeconds = 10.0;

/// A level at or past `lastLevel` (as the screen counts) has been won and its window closed.
bool PassedLastLevel(const LevelWatcher& levels, int lastLevel) {
    const auto& played = levels.Levels();
    // The level counter runs one below the number on screen: a closed win with counter 4 satisfies
    // a `lastLevel` of 5, since 4 + 1 >= 5. A loss does not count, nor does a win whose window is
    // still up.
    return std::any_of(played.begin(), played.end(), [&](const LevelResult& level) {
        return level.closed && level.won && level.level + 1 >= lastLevel;
    });
}

/// The flow's start-up ran to its end on the first frame (a scene without the game has nothing
/// to start, which is fine).
bool GameStarted() {
    if (!DemoGraph::IsRegistered()) {
        return true;
    }
    // The order matters: the manager is fetched only once the graph reports that its init is done.
    return DemoGraph::IsInitDone() && DemoGraph::DemoFlowManager().IsStarted();
}

// The coordinator as something to drain. It is nullptr while the graph is not registered or not
// ready, or when the coordinator is not Drainable; EndPlay then ends the run without a drain.
Talvo::Kit::EventKit::Drainable* Coordinator() {
    if (!TemplateGraph::IsRegistered() || !TemplateGraph::IsInitDone()) {
        return nullptr;
    }
    return dynamic_cast<Talvo::Kit::EventKit::Drainable*>(&TemplateGraph::GameCoordinator());
}

/// The run's event sender, or nullptr without one.
const Talvo::Kit::EventKit::EventSender* RunsEventSender() {
    if (!TemplateGraph::IsRegistered() || !TemplateGraph::IsInitDone()) {
        return nullptr;
    }
    // Only this implementation is asked for a sender; with another one the cast gives nullptr and
    // Finish leaves the event file fields of the summary at their defaults.
    const auto* coordinator = dynamic_cast<const Talvo::PrototypeTemplate::GameCoordinatorImpl*>(
        &TemplateGraph::GameCoordinator());
    return coordinator != nullptr ? coordinator->EventSender() : nullptr;
}

} // namespace

GameRun::GameRun(const Options& options, std::ostream& out, std::ostream& err,
                 pulley::FileSystem& dataFiles, const FrontendFactory& makeFrontend)
    : _options(options)
    , _out(out)
    , _err(err)
    , _playsLevels(options.levels || options.lastLevel) {
    if (options.giveUpAfter) {
        _giveUp.emplace(*options.giveUpAfter);
    }
    try {
        // The callback runs inside the session's StepFrame, so _giveUp already knows of a level
        // that ended in this frame when Play tests it. It captures `this`, which stays valid
        // because a GameRun cannot be copied.
        _session.emplace(
            options,
            [this](const LevelResult& level) {
                if (_playsLevels || _options.autoplay) {
                    _out << LevelLine(level) << '\n' << std::flush;
                }
                if (_giveUp) {
                    _giveUp->LevelEnded(level);
                }
            },
            dataFiles, makeFrontend);
    } catch (const StartError& e) {
        // The session was never built, so _session is empty. Phase Ended keeps StepFrame away from
        // it, and _finishEarly makes Finish return the stored code without touching it.
        _err << "skyqueue: " << e.what() << '\n';
        _exitCode = e.ExitCode();
        _finishEarly = true;
        _phase = Phase::Ended;
        return;
    }
    if (options.screenshot && options.screenshotMoment) {
        _moment.emplace(_session->GetWorld(), *options.screenshotMoment);
    }
    const bool unbounded = _session->GetFrontend().HasWindow() || _playsLevels || _moment;
    // A screenshot at a fixed frame sets the length itself, over any frame count in the options.
    // Otherwise a given count wins, and without one the run is either unlimited or 600 frames
    // long.
    _frames = options.screenshot && !_moment
                  ? options.screenshotFrame
                  : options.frames.value_or(unbounded ? INT64_MAX : kDefaultHeadlessFrames);
}

GameRun::~GameRun() = default;

bool GameRun::StepFrame() {
    if (_phase == Phase::Playing) {
        // The limit is tested before the frame runs, so a limit of 0 ends play without a frame.
        if (_frame < _frames && !_session->GetFrontend().QuitRequested()) {
            Play();
        } else {
            EndPlay();
        }
        if (_phase == Phase::Playing) {
            return true;
        }
    }
    // Not an else: the call that ends play goes straight on to the first drain step.
    if (_phase == Phase::Draining) {
        Drain();
    }
    return _phase != Phase::Ended;
}

// Steps one frame, then tests the reasons to stop. Goals come before the stuck-level test, so a
// run that reaches its goal in this frame is not reported as a failure.
void GameRun::Play() {
    pulley::World& world = _session->GetWorld();
    const LevelWatcher& levels = _session->Levels();
    _session->StepFrame();
    const std::int64_t frame = _frame++;
    if (frame == 0 && !GameStarted()) {
        _err << "skyqueue: the game did not start (its start-up error is in the log above)\n";
        _exitCode = exit_codes::kGameDidNotStart;
        EndPlay();
        return;
    }
    // AfterFrame has to run on each played frame, because it notes when the moment was first seen;
    // it returns true once the settling time has passed.
    if (_moment && _moment->AfterFrame()) {
        EndPlay();
        return;
    }
    if (_moment && _moment->Seen() && IsEndWindow(*_options.screenshotMoment)) {
        _session->HoldPlayer(); // the window's result plays out before the shot, untapped
    }
    // A moment run stops after 600 s of game time even if its moment never came; EndPlay then
    // reports that from the watcher's unsettled state.
    if ((_moment && world.GetClock().TimeAsDouble() > kLevelTimeLimitSeconds) ||
        (_options.levels && levels.ClosedCount() >= static_cast<std::size_t>(*_options.levels)) ||
        (_giveUp && _giveUp->GaveUpAt()) ||
        (_options.lastLevel && PassedLastLevel(levels, *_options.lastLevel))) {
        EndPlay();
        return;
    }
    // The allowance is for the whole run and grows with each level built: with three levels the
    // clock may reach 1800 s, so time left over from quick levels carries on to later ones.
    if (_playsLevels && !levels.Levels().empty() &&
        world.GetClock().TimeAsDouble() >
            kLevelTimeLimitSeconds * static_cast<double>(levels.Levels().size())) {
        _err << fmt::format("skyqueue: level {} did not end within {:.0f} s of game time\n",
                            levels.Levels().back().level, kLevelTimeLimitSeconds);
        _exitCode = exit_codes::kLevelDidNotEnd;
        EndPlay();
    }
}

void GameRun::EndPlay() {
    pulley::World& world = _session->GetWorld();
    // Ended is the default outcome, so the early returns below need not set it; only a coordinator
    // to drain changes it.
    _phase = Phase::Ended;
    // The test of _exitCode keeps an earlier failure, such as a game that did not start, from
    // being replaced by this one.
    if (_moment && !_moment->Settled() && _exitCode == exit_codes::kDone) {
        _err << fmt::format("skyqueue: the moment '{}' did not come in {} frames\n",
                            MomentName(*_options.screenshotMoment), world.GetClock().FrameCount());
        _exitCode = exit_codes::kMomentDidNotCome;
        _finishEarly = true;
        return;
    }
    // Saved before the drain, whose extra frames would otherwise replace the picture that was
    // asked for.
    if (_options.screenshot && !_session->GetFrontend().SaveScreenshot(*_options.screenshot)) {
        _err << "skyqueue: cannot write the screenshot " << *_options.screenshot << '\n';
        _exitCode = exit_codes::kScreenshotNotWritten;
        _finishEarly = true;
        return;
    }
    // The events of the run go to the network before the run ends (bounded).
    if (Coordinator() != nullptr) {
        _phase = Phase::Draining;
        _drain.emplace(*Coordinator(), world.GetClock(), kDrainLimitSeconds);
    }
}

// Steps at most one frame per call, so a caller that owns the loop keeps its pace. The call that
// finds no more frames wanted records whether the events went idle and ends the run.
void GameRun::Drain() {
    if (_drain->WantsFrame()) {
        _session->StepFrame();
        _drain->FrameStepped();
        return;
    }
    _drained = _drain->Finish().idle;
    _phase = Phase::Ended;
}

int GameRun::Finish(RunSummary* summary) {
    // Nothing is printed or reported here, and `summary` is left untouched.
    if (_finishEarly) {
        return _exitCode;
    }
    pulley::World& world = _session->GetWorld();
    Frontend& frontend = _session->GetFrontend();
    const LevelWatcher& levels = _session->Levels();
    const TrafficCounter& traffic = _session->Traffic();

    RunSummary run;
    run.levels = levels.EndedLevels();
    run.frames = SummariseFrames(frontend.FrameMilliseconds());
    run.eventsSent = traffic.EventsSent();
    run.pingsSent = traffic.PingsSent();
    run.events = traffic.Events();
    run.drained = _drained;
    if (const Talvo::Kit::EventKit::EventSender* sender = RunsEventSender()) {
        run.eventsWaiting = sender->EventsWaiting();
        run.eventFileBehind = sender->IsEventFileBehind();
    }
    run.gaveUpAtLevel = _giveUp ? _giveUp->GaveUpAt() : std::nullopt;

    _out << fmt::format(
        "skyqueue: {} run of scene '{}' (engine pulley-1.00.00, seed {}{})\n",
        frontend.HasWindow() ? "window" : "headless", GameSession::kFirstScene, _options.seed,
        _options.autoplay ? fmt::format(", autoplay skill {:g}", _options.skill) : "");
    _out << fmt::format("  frames {}, game time {:.2f} s, objects {}, routines running {}\n",
                        world.GetClock().FrameCount(), world.GetClock().Time(), world.ObjectCount(),
                        world.Routines().RunningCount());
    if (!run.levels.empty()) {
        int won = 0;
        int stars = 0;
        for (const LevelResult& level : run.levels) {
            won += level.won ? 1 : 0;
            stars += level.stars;
        }
        // EndedLevels leaves out a level still being played, so whatever was not won was lost: 5
        // ended with 3 won gives 2 lost.
        _out << fmt::format("  levels {}: {} won, {} lost, {} stars\n", run.levels.size(), won,
                            static_cast<int>(run.levels.size()) - won, stars);
    }
    if (run.gaveUpAtLevel) {
        _out << fmt::format("  gave up at level {} after {} losses in a row\n", *run.gaveUpAtLevel,
                            _giveUp->LossesInARow());
    }
    _out << fmt::format("  frame time ms: mean {:.3f}, p50 {:.3f}, p99 {:.3f}, max {:.3f}\n",
                        run.frames.meanMs, run.frames.p50Ms, run.frames.p99Ms, run.frames.maxMs);
    _out << fmt::format(
        "  events sent {}, pings sent {}, events waiting in {} {}{}\n", run.eventsSent,
        run.pingsSent, run.eventFileBehind ? "memory" : "the event file", run.eventsWaiting,
        run.eventFileBehind ? " (the event file cannot be written: they end with this run)" : "");
    _out << fmt::format("  data folder {}, settings {}\n", _session->DataFolder().string(),
                        _session->SettingsPath() ? _session->SettingsPath()->string()
                                                 : std::string("none"));

    int exitCode = _exitCode;
    if (_options.report) {
        std::ofstream report(*_options.report, std::ios::binary | std::ios::trunc);
        report << ReportJson(run) << '\n';
        // One check covers the open as well: a failed open puts the stream in a failed state and
        // the write above does nothing.
        if (!report) {
            _err << "skyqueue: cannot write the report " << *_options.report << '\n';
            // An earlier failure keeps its code; the report's own code is used only when the run
            // was otherwise fine.
            exitCode = exitCode == exit_codes::kDone ? exit_codes::kReportNotWritten : exitCode;
        }
    }
    // Moved out last, since the summary lines and the report above still read `run`.
    if (summary != nullptr) {
        *summary = std::move(run);
    }
    return exitCode;
}

int RunGame(const Options& options, std::ostream& out, std::ostream& err, RunSummary* summary,
            pulley::FileSystem& dataFiles) {
    GameRun run(options, out, err, dataFiles);
    while (run.StepFrame()) {
    }
    return run.Finish(summary);
}

} // namespace skyqueue
