// RunSummary: what a run of the game did, as the command line prints it and --report writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace skyqueue {

/// One level played to its end.
struct LevelResult {
    /// The level number as the level counter has it (from 0; the screen shows it plus one).
    std::int32_t level = 0;
    /// The id of the level template that was built.
    std::string templateId;
    bool won = false;
    /// 1 to 3 on a win, 0 on a loss.
    int stars = 0;
    int delivered = 0;
    int needed = 0;
    int crowd = 0;
    /// A lift broke and fell (the loss of an overload).
    bool liftFell = false;
    /// Game seconds from the level's creation to its end.
    double seconds = 0.0;
    /// The level number the progress file held once the end window had closed; nullopt while
    /// the window is up (or the file could not be read).
    std::optional<std::int32_t> savedLevel;
    /// The end window has closed and the next level object exists.
    bool closed = false;
};

/// Compute time of the frames, in milliseconds.
struct FrameFigures {
    double meanMs = 0.0;
    double p50Ms = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
};

/// A lifecycle event as the coordinator handed it to the event sender.
struct SentEvent {
    std::string type;
    /// The payload's "levelId", when it has one.
    std::optional<std::int32_t> levelId;
};

struct RunSummary {
    std::vector<LevelResult> levels;
    FrameFigures frames;
    /// Events this run handed to its event sender.
    std::uint64_t eventsSent = 0;
    /// Session pings seen going out.
    std::uint64_t pingsSent = 0;
    /// Events neither delivered nor refused when the run ended: kept in the event file for the
    /// next run.
    std::uint64_t eventsWaiting = 0;
    /// The events in the order they were handed over (the first, "application_start", is counted
    /// but not listed: it goes out inside the coordinator's start-up).
    std::vector<SentEvent> events;
    /// The drain before exit ended with nothing left to send.
    bool drained = false;
    /// The level (the level counter's number) at which the built-in player gave up
    /// (--give-up-after).
    std::optional<std::int32_t> gaveUpAtLevel;
};

/// The figures of a list of frame times (nearest-rank percentiles); all 0 for none.
FrameFigures SummariseFrames(std::vector<double> milliseconds);

/// "level 3  levels/level_04  win  3 stars  delivered 30 / needed 22 / crowd 36  41.20 s".
std::string LevelLine(const LevelResult& level);

/// {"levels": [{"level", "template", "result" ("win" | "lose"), "stars", "delivered", "needed",
/// "crowd", "seconds"}], "frames": {"mean_ms", "p50_ms", "p99_ms", "max_ms"}, "events_sent",
/// "pings_sent", "events_waiting"}, compact; seconds and milliseconds rounded to thousandths.
std::string ReportJson(const RunSummary& summary);

} // namespace skyqueue
