/*
 * Fills scratch databases through EventStore, reopens them for reading and compares what
 * ReadFunnel computes with figures worked out by hand. The main test uses the shared three-player
 * fixture; the others cover the edges, where there are no players, no finished attempts, or a file
 * that is not the collector's. Quantile, the interpolation behind median and 90th percentile
 * times, is also tested by itself.
 */
#include "tests/support/scratch_folder.h"
#include "tests/tools/analytics/analytics_fixture.h"
#include "tools/analytics/collector_database.h"
#include "tools/analytics/funnel.h"

#include <gtest/gtest.h>

namespace skyqueue::analytics {
namespace {

TEST(Funnel, OfTheFixtureIsTheOneWorkedOutByHand) {
    pulley::testing::ScratchFolder scratch;
    const auto file = scratch.Path() / "analytics.db";
    testing::WriteFunnelFixture(file);
    Database database = OpenCollectorDatabaseForReading(file);
    const Funnel funnel = ReadFunnel(database);

    EXPECT_EQ(funnel.players, 3);
    EXPECT_EQ(funnel.sessions, 4);
    EXPECT_EQ(funnel.pings, 6);
    EXPECT_DOUBLE_EQ(funnel.SessionsPerPlayer(), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(funnel.PingsPerPlayer(), 2.0);

    struct Expected {
        std::int64_t players, starts, wins, losses;
        double retries, firstWinRate, median, p90;
        std::int64_t dropOff;
    };
    // One row per level, the index being the levelId. For level 0 the times are 8, 10, 12 and 14
    // s: the 90th percentile lies at rank 0.9 * 3 = 2.7, so it is 12 + 0.7 * 2 = 13.4.
    const Expected expected[] = {
        {3, 4, 3, 1, 1.0 / 3.0, 2.0 / 3.0, 11.0, 13.4, 0},
        {3, 5, 2, 2, 2.0 / 3.0, 1.0 / 3.0, 23.5, 28.5, 1},
        {2, 3, 1, 2, 0.5, 0.5, 50.0, 58.0, 2},
    };
    ASSERT_EQ(funnel.levels.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const LevelFunnel& level = funnel.levels[i];
        const Expected& want = expected[i];
        SCOPED_TRACE("levelId " + std::to_string(i));
        EXPECT_EQ(level.levelId, static_cast<std::int64_t>(i));
        EXPECT_EQ(level.players, want.players);
        EXPECT_EQ(level.starts, want.starts);
        EXPECT_EQ(level.wins, want.wins);
        EXPECT_EQ(level.losses, want.losses);
        EXPECT_DOUBLE_EQ(level.retriesPerPlayer, want.retries);
        ASSERT_TRUE(level.firstAttemptWinRate);
        EXPECT_DOUBLE_EQ(*level.firstAttemptWinRate, want.firstWinRate);
        // Asserted, not just expected, because the lines below dereference both values.
        ASSERT_TRUE(level.medianLevelSeconds && level.p90LevelSeconds);
        EXPECT_DOUBLE_EQ(*level.medianLevelSeconds, want.median);
        EXPECT_NEAR(*level.p90LevelSeconds, want.p90, 1e-9);
        EXPECT_EQ(level.dropOff, want.dropOff);
    }
}

// Opening and closing a store is enough to create the tables; a file that does not exist would be
// refused on reading. With 0 players both averages must be 0.0, not NaN.
TEST(Funnel, OfAnEmptyDatabaseHasNoLevelsAndNoDivisionByZero) {
    pulley::testing::ScratchFolder scratch;
    const auto file = scratch.Path() / "analytics.db";
    { EventStore store(file); }
    Database database = OpenCollectorDatabaseForReading(file);
    const Funnel funnel = ReadFunnel(database);
    EXPECT_EQ(funnel.players, 0);
    EXPECT_TRUE(funnel.levels.empty());
    EXPECT_EQ(funnel.SessionsPerPlayer(), 0.0);
    EXPECT_EQ(funnel.PingsPerPlayer(), 0.0);
}

// A rate of 0 would claim a lost attempt, so an unfinished one leaves the rate empty. The only
// player gets no further than this level, hence a drop-off of 1.
TEST(Funnel, ALevelWithStartsOnlyHasNoRateOrTimes) {
    pulley::testing::ScratchFolder scratch;
    const auto file = scratch.Path() / "analytics.db";
    {
        EventStore store(file);
        store.Keep(testing::EventPost(testing::Batch({testing::StartLevel("p", 0, 1)})));
    }
    Database database = OpenCollectorDatabaseForReading(file);
    const Funnel funnel = ReadFunnel(database);
    ASSERT_EQ(funnel.levels.size(), 1u);
    EXPECT_EQ(funnel.levels[0].players, 1);
    EXPECT_FALSE(funnel.levels[0].firstAttemptWinRate);
    EXPECT_FALSE(funnel.levels[0].medianLevelSeconds);
    EXPECT_EQ(funnel.levels[0].dropOff, 1);
}

// The rank is fraction * (n - 1), counted from zero: 0.9 of {1, 2, 3, 4} gives 2.7, so 3 + 0.7 *
// (4 - 3) = 3.7. One value is its own quantile at any fraction, and an empty list has none.
TEST(Quantile, InterpolatesBetweenTheNearestRanks) {
    struct Case {
        std::vector<double> sorted;
        double fraction;
        double expected;
    };
    const Case cases[] = {
        {{7}, 0.5, 7},
        {{7}, 0.9, 7},
        {{1, 3}, 0.5, 2},
        {{1, 2, 3}, 0.5, 2},
        {{1, 2, 3, 4}, 0.9, 3.7},
        {{0, 10}, 0.0, 0},
        {{0, 10}, 1.0, 10},
    };
    for (const Case& c : cases) {
        const auto value = Quantile(c.sorted, c.fraction);
        ASSERT_TRUE(value);
        EXPECT_NEAR(*value, c.expected, 1e-12) << c.fraction << " of " << c.sorted.size();
    }
    EXPECT_FALSE(Quantile({}, 0.5));
}

// The second file does have an events table, so a matching table name alone must not be enough to
// pass as a collector database.
TEST(Funnel, RefusesToReadWhatIsNotACollectorDatabase) {
    pulley::testing::ScratchFolder scratch;
    EXPECT_THROW(OpenCollectorDatabaseForReading(scratch.Path() / "missing.db"), SqliteError);
    const auto other = scratch.Path() / "other.db";
    {
        Database database(other, Database::Mode::ReadWrite);
        database.Execute("CREATE TABLE events (x)");
    }
    EXPECT_THROW(OpenCollectorDatabaseForReading(other), SqliteError);
}

} // namespace
} // namespace skyqueue::analytics
