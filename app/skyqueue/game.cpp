#include "app/skyqueue/game.h"

#include "app/skyqueue/exit_codes.h"
#include "app/skyqueue/game_session.h"
#include "app/skyqueue/give_up_rule.h"
#include "app/skyqueue/moment_watcher.h"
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

constexpr std::int64_t kDefaultHeadlessFrames = 600;
/// Game seconds a --levels run may spend on one level before it is called stuck.
constexpr double kLevelTimeLimitSeconds = 600.0;
/// The drain before exit: at most this much game time.
constexpr double kDrainLimitSeconds = 10.0;

/// A level at or past `lastLevel` (as the screen counts) has been won and its window closed.
bool PassedLastLevel(const LevelWatcher& levels, int lastLevel) {
    const auto& played = levels.Levels();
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
    return DemoGraph::IsInitDone() && DemoGraph::DemoFlowManager().IsStarted();
}

Talvo::Kit::EventKit::Drainable* Coordinator() {
    if (!TemplateGraph::IsRegistered() || !TemplateGraph::IsInitDone()) {
        return nullptr;
    }
    return dynamic_cast<Talvo::Kit::EventKit::Drainable*>(&TemplateGraph::GameCoordinator());
}

/// Events the run's sender still holds (in the event file for the next run); 0 without one.
std::uint64_t EventsWaiting() {
    if (!TemplateGraph::IsRegistered() || !TemplateGraph::IsInitDone()) {
        return 0;
    }
    const auto* coordinator = dynamic_cast<const Talvo::PrototypeTemplate::GameCoordinatorImpl*>(
        &TemplateGraph::GameCoordinator());
    return coordinator != nullptr && coordinator->EventSender() != nullptr
               ? coordinator->EventSender()->EventsWaiting()
               : 0;
}

} // namespace

int RunGame(const Options& options, std::ostream& out, std::ostream& err, RunSummary* summary,
            pulley::FileSystem& dataFiles) {
    const bool playsLevels = options.levels || options.lastLevel;
    std::optional<GiveUpRule> giveUp;
    if (options.giveUpAfter) {
        giveUp.emplace(*options.giveUpAfter);
    }
    std::optional<GameSession> session;
    try {
        session.emplace(
            options,
            [&](const LevelResult& level) {
                if (playsLevels || options.autoplay) {
                    out << LevelLine(level) << '\n' << std::flush;
                }
                if (giveUp) {
                    giveUp->LevelEnded(level);
                }
            },
            dataFiles);
    } catch (const StartError& e) {
        err << "skyqueue: " << e.what() << '\n';
        return e.ExitCode();
    }
    pulley::World& world = session->GetWorld();
    Frontend& frontend = session->GetFrontend();
    const LevelWatcher& levels = session->Levels();
    const TrafficCounter& traffic = session->Traffic();
    const auto stepFrame = [&] { session->StepFrame(); };

    std::optional<MomentWatcher> moment;
    if (options.screenshot && options.screenshotMoment) {
        moment.emplace(world, *options.screenshotMoment);
    }
    const std::int64_t frames =
        options.screenshot && !moment
            ? options.screenshotFrame
            : options.frames.value_or(frontend.HasWindow() || playsLevels || moment
                                          ? INT64_MAX
                                          : kDefaultHeadlessFrames);
    int exitCode = exit_codes::kDone;
    for (std::int64_t frame = 0; frame < frames && !frontend.QuitRequested(); ++frame) {
        stepFrame();
        if (frame == 0 && !GameStarted()) {
            err << "skyqueue: the game did not start (its start-up error is in the log above)\n";
            exitCode = exit_codes::kGameDidNotStart;
            break;
        }
        if (moment && moment->AfterFrame()) {
            break;
        }
        if (moment && moment->Seen() && IsEndWindow(*options.screenshotMoment)) {
            session->HoldPlayer(); // the window's result plays out before the shot, untapped
        }
        if (moment && world.GetClock().TimeAsDouble() > kLevelTimeLimitSeconds) {
            break;
        }
        if (options.levels && levels.ClosedCount() >= static_cast<std::size_t>(*options.levels)) {
            break;
        }
        if (giveUp && giveUp->GaveUpAt()) {
            break;
        }
        if (options.lastLevel && PassedLastLevel(levels, *options.lastLevel)) {
            break;
        }
        if (playsLevels && !levels.Levels().empty() &&
            world.GetClock().TimeAsDouble() >
                kLevelTimeLimitSeconds * static_cast<double>(levels.Levels().size())) {
            err << fmt::format("skyqueue: level {} did not end within {:.0f} s of game time\n",
                               levels.Levels().back().level, kLevelTimeLimitSeconds);
            exitCode = exit_codes::kLevelDidNotEnd;
            break;
        }
    }
    if (moment && !moment->Settled() && exitCode == exit_codes::kDone) {
        err << fmt::format("skyqueue: the moment '{}' did not come in {} frames\n",
                           MomentName(*options.screenshotMoment), world.GetClock().FrameCount());
        return exit_codes::kMomentDidNotCome;
    }
    if (options.screenshot && !frontend.SaveScreenshot(*options.screenshot)) {
        err << "skyqueue: cannot write the screenshot " << *options.screenshot << '\n';
        return exit_codes::kScreenshotNotWritten;
    }

    // The events of the run go to the network before the program ends (bounded).
    bool drained = true;
    if (Talvo::Kit::EventKit::Drainable* coordinator = Coordinator()) {
        const auto result = Talvo::Kit::EventKit::DrainEvents(*coordinator, world.GetClock(),
                                                              stepFrame, kDrainLimitSeconds);
        drained = result.idle;
    }

    RunSummary run;
    run.levels = levels.EndedLevels();
    run.frames = SummariseFrames(frontend.FrameMilliseconds());
    run.eventsSent = traffic.EventsSent();
    run.pingsSent = traffic.PingsSent();
    run.events = traffic.Events();
    run.drained = drained;
    run.eventsWaiting = EventsWaiting();
    run.gaveUpAtLevel = giveUp ? giveUp->GaveUpAt() : std::nullopt;

    out << fmt::format("skyqueue: {} run of scene '{}' (engine pulley-1.00.00, seed {}{})\n",
                       frontend.HasWindow() ? "window" : "headless", GameSession::kFirstScene,
                       options.seed,
                       options.autoplay ? fmt::format(", autoplay skill {:g}", options.skill) : "");
    out << fmt::format("  frames {}, game time {:.2f} s, objects {}, routines running {}\n",
                       world.GetClock().FrameCount(), world.GetClock().Time(), world.ObjectCount(),
                       world.Routines().RunningCount());
    if (!run.levels.empty()) {
        int won = 0;
        int stars = 0;
        for (const LevelResult& level : run.levels) {
            won += level.won ? 1 : 0;
            stars += level.stars;
        }
        out << fmt::format("  levels {}: {} won, {} lost, {} stars\n", run.levels.size(), won,
                           static_cast<int>(run.levels.size()) - won, stars);
    }
    if (run.gaveUpAtLevel) {
        out << fmt::format("  gave up at level {} after {} losses in a row\n", *run.gaveUpAtLevel,
                           giveUp->LossesInARow());
    }
    out << fmt::format("  frame time ms: mean {:.3f}, p50 {:.3f}, p99 {:.3f}, max {:.3f}\n",
                       run.frames.meanMs, run.frames.p50Ms, run.frames.p99Ms, run.frames.maxMs);
    out << fmt::format("  events sent {}, pings sent {}, events waiting in the event file {}\n",
                       run.eventsSent, run.pingsSent, run.eventsWaiting);
    out << fmt::format("  data folder {}, settings {}\n", session->DataFolder().string(),
                       session->SettingsPath() ? session->SettingsPath()->string()
                                               : std::string("none"));

    if (options.report) {
        std::ofstream report(*options.report, std::ios::binary | std::ios::trunc);
        report << ReportJson(run) << '\n';
        if (!report) {
            err << "skyqueue: cannot write the report " << *options.report << '\n';
            exitCode = exitCode == exit_codes::kDone ? exit_codes::kReportNotWritten : exitCode;
        }
    }
    if (summary != nullptr) {
        *summary = std::move(run);
    }
    return exitCode;
}

} // namespace skyqueue
