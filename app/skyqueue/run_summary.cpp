/*
 * Reduces a run's frame times to a few figures and formats its results as text, one line per level
 * or a JSON report. The functions share no state: ReportJson writes summary.frames as it finds it,
 * so the caller fills that from SummariseFrames first. Some of RunSummary, such as `events` and
 * `drained`, is left out of the report.
 */
#include "app/skyqueue/run_summary.h"

#include "engine/core/json_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace skyqueue {

// Takes the list by value because it sorts it; the caller's frame order survives. The early return
// for an empty list avoids a division by zero and a read of a missing last element.
FrameFigures SummariseFrames(std::vector<double> milliseconds) {
    FrameFigures figures;
    if (milliseconds.empty()) {
        return figures;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const auto rank = [&](double q) {
        // Nearest rank: the smallest value with at least q of the frames at or below it.
        const auto n = static_cast<double>(milliseconds.size());
        // For 10 frames, q = 0.5 gives ceil(5) - 1 = 4, the fifth smallest, and q = 0.99 gives
        // ceil(9.9) - 1 = 9, the largest. The floor of 1 keeps the unsigned subtraction from
        // wrapping.
        const auto index = static_cast<std::size_t>(std::max(1.0, std::ceil(q * n))) - 1;
        return milliseconds[std::min(index, milliseconds.size() - 1)];
    };
    // The start value must be 0.0: with an int 0 the sum would be cut to a whole number at each
    // step.
    figures.meanMs = std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0) /
                     static_cast<double>(milliseconds.size());
    figures.p50Ms = rank(0.5);
    figures.p99Ms = rank(0.99);
    figures.maxMs = milliseconds.back();
    return figures;
}

// Prints the level counted from 0, one less than the screen shows.
std::string LevelLine(const LevelResult& level) {
    return fmt::format("level {}  {}  {}  {} star{}  delivered {} / needed {} / crowd {}  {:.2f} s",
                       level.level, level.templateId, level.won ? "win" : "lose", level.stars,
                       level.stars == 1 ? "" : "s", level.delivered, level.needed, level.crowd,
                       level.seconds);
}

namespace {

/// Thousandths are plenty for seconds and milliseconds, and keep the report readable.
double Rounded(double value) {
    return std::round(value * 1000.0) / 1000.0;
}

} // namespace

std::string ReportJson(const RunSummary& summary) {
    pulley::JsonWriter w;
    w.BeginObject();
    w.Key("levels");
    w.BeginArray();
    for (const LevelResult& level : summary.levels) {
        w.BeginObject();
        w.Key("level");
        w.Int(level.level);
        w.Key("template");
        w.String(level.templateId);
        w.Key("result");
        w.String(level.won ? "win" : "lose");
        w.Key("stars");
        w.Int(level.stars);
        w.Key("delivered");
        w.Int(level.delivered);
        w.Key("needed");
        w.Int(level.needed);
        w.Key("crowd");
        w.Int(level.crowd);
        w.Key("seconds");
        w.Float64(Rounded(level.seconds));
        w.EndObject();
    }
    w.EndArray();
    w.Key("frames");
    w.BeginObject();
    w.Key("mean_ms");
    w.Float64(Rounded(summary.frames.meanMs));
    w.Key("p50_ms");
    w.Float64(Rounded(summary.frames.p50Ms));
    w.Key("p99_ms");
    w.Float64(Rounded(summary.frames.p99Ms));
    w.Key("max_ms");
    w.Float64(Rounded(summary.frames.maxMs));
    w.EndObject();
    w.Key("events_sent");
    w.Int(static_cast<std::int64_t>(summary.eventsSent));
    w.Key("pings_sent");
    w.Int(static_cast<std::int64_t>(summary.pingsSent));
    w.Key("events_waiting");
    w.Int(static_cast<std::int64_t>(summary.eventsWaiting));
    w.EndObject();
    return w.Text();
}

} // namespace skyqueue
