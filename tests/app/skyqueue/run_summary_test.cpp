/*
 * Checks how a run is condensed for people and for tools: frame times into a few figures, a level
 * into one text line, and the whole run into JSON. The expected strings are exact, so a change to
 * field order, spacing or rounding fails here.
 */
#include "app/skyqueue/run_summary.h"

#include <gtest/gtest.h>

namespace skyqueue {
namespace {

TEST(RunSummary, FrameFiguresUseNearestRankPercentiles) {
    // 1..100 ms in any order: mean 50.5; nearest rank 50 % is the 50th value (50), 99 % the 99th.
    std::vector<double> frames;
    // Fed in descending order, so the percentiles come out right only if the values are ranked
    // first.
    for (int i = 100; i >= 1; --i) {
        frames.push_back(static_cast<double>(i));
    }
    const FrameFigures figures = SummariseFrames(frames);
    EXPECT_DOUBLE_EQ(figures.meanMs, 50.5);
    EXPECT_DOUBLE_EQ(figures.p50Ms, 50.0);
    EXPECT_DOUBLE_EQ(figures.p99Ms, 99.0);
    EXPECT_DOUBLE_EQ(figures.maxMs, 100.0);

    // With a single value, every percentile rank rounds up to 1, so both give that value.
    const FrameFigures one = SummariseFrames({7.0});
    EXPECT_DOUBLE_EQ(one.p50Ms, 7.0);
    EXPECT_DOUBLE_EQ(one.p99Ms, 7.0);
    EXPECT_DOUBLE_EQ(SummariseFrames({}).maxMs, 0.0) << "no frames, no figures";
}

LevelResult Won() {
    LevelResult level;
    level.level = 3;
    level.templateId = "levels/level04";
    level.won = true;
    level.stars = 3;
    level.delivered = 30;
    level.needed = 18;
    level.crowd = 30;
    // Shows the two roundings: 17.30 in the text line, 17.305 in the JSON.
    level.seconds = 17.3049;
    return level;
}

TEST(RunSummary, OneLinePerLevel) {
    EXPECT_EQ(
        LevelLine(Won()),
        "level 3  levels/level04  win  3 stars  delivered 30 / needed 18 / crowd 30  17.30 s");
    LevelResult lost = Won();
    lost.won = false;
    lost.stars = 0;
    lost.delivered = 11;
    EXPECT_EQ(
        LevelLine(lost),
        "level 3  levels/level04  lose  0 stars  delivered 11 / needed 18 / crowd 30  17.30 s");
}

TEST(RunSummary, TheReportHoldsTheLevelsFramesAndTraffic) {
    RunSummary run;
    run.levels = {Won()};
    // These are finished figures, not four frame times: mean, p50, p99 and maximum, in that order.
    // The mean 1.23456 is reported as 1.235.
    run.frames = {1.23456, 1.0, 2.5, 12.0};
    run.eventsSent = 26;
    run.pingsSent = 31;
    run.eventsWaiting = 4;
    EXPECT_EQ(ReportJson(run),
              R"({"levels":[{"level":3,"template":"levels/level04","result":"win","stars":3,)"
              R"("delivered":30,"needed":18,"crowd":30,"seconds":17.305}],)"
              R"("frames":{"mean_ms":1.235,"p50_ms":1.0,"p99_ms":2.5,"max_ms":12.0},)"
              R"("events_sent":26,"pings_sent":31,"events_waiting":4})");
}

} // namespace
} // namespace skyqueue
