// Runs the game: content, services and the first scene, driven by a backend.
#pragma once

#include "app/skyqueue/game_session.h"
#include "app/skyqueue/give_up_rule.h"
#include "app/skyqueue/moment_watcher.h"
#include "app/skyqueue/options.h"
#include "app/skyqueue/run_summary.h"
#include "engine/core/file_system.h"
#include "event-kit/event_drain.h"

#include <cstdint>
#include <iosfwd>
#include <optional>

namespace skyqueue {

/// One run of the game, a frame at a time, for a caller that owns the loop (a browser's
/// animation frames); RunGame is the loop the command line uses.
///
///   GameRun run(options, out, err);
///   while (run.StepFrame()) {}
///   return run.Finish();
///
/// Life cycle: started (the session is built; a start-up error ends the run at once, its line
/// printed to `err`) -> playing (until the frames, the levels or the moment of the options are
/// done, the player gives up, or the game fails) -> draining (stepping on until the run's events
/// have been handed to the network and answered, at most 10 s of game time) -> ended.
class GameRun {
public:
    /// `dataFiles` and `makeFrontend` as for GameSession.
    GameRun(const Options& options, std::ostream& out, std::ostream& err,
            pulley::FileSystem& dataFiles = pulley::DefaultFileSystem(),
            const FrontendFactory& makeFrontend = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// Runs one frame; false once the run has ended (then call Finish).
    bool StepFrame();
    bool Ended() const { return _phase == Phase::Ended; }
    /// The session, or nullptr when it could not start.
    GameSession* Session() { return _session ? &*_session : nullptr; }

    /// Prints the run's summary to `out`, writes the report and returns the process exit code
    /// (see RunGame); `summary`, when given, receives what the run did. Call once, after the run
    /// ended.
    int Finish(RunSummary* summary = nullptr);

private:
    enum class Phase { Playing, Draining, Ended };
    void Play();
    void EndPlay();
    void Drain();

    const Options& _options;
    std::ostream& _out;
    std::ostream& _err;
    bool _playsLevels = false;
    std::optional<GiveUpRule> _giveUp;
    std::optional<GameSession> _session;
    std::optional<MomentWatcher> _moment;
    Phase _phase = Phase::Playing;
    std::int64_t _frames = 0;
    std::int64_t _frame = 0;
    int _exitCode = 0;
    bool _finishEarly = false;
    std::optional<Talvo::Kit::EventKit::EventDrain> _drain;
    bool _drained = true;
};

/// Runs one game session and prints its summary to `out`: with --levels, one line per level as
/// it ends. Start-up errors (bad settings, bad content, a game that does not start) are printed
/// to `err` as one line each. Before it returns, the run steps frames until the events it
/// produced have been handed to the network (at most 10 s of game time). Returns the process exit
/// code (exit_codes.h); `summary`, when given, receives what the run did. `dataFiles` is the
/// file layer of the data folder (see GameSession).
int RunGame(const Options& options, std::ostream& out, std::ostream& err,
            RunSummary* summary = nullptr,
            pulley::FileSystem& dataFiles = pulley::DefaultFileSystem());

} // namespace skyqueue
