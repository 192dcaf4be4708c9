/*
 * Checks how the balance report is made from the game's report files. ReadRuns turns the files of
 * the skill folders into attempts, Tabulate gathers those into one row per level and skill, and
 * the rows are then printed as Markdown, chart data and a list of skills. The formatting test
 * starts from real files on disk; the ordering and template tests hand Tabulate attempts built in
 * place, and the tests of bad input use a file system in memory. Input that cannot be used must
 * end in a RunsError.
 */
#include "engine/core/file_system.h"
#include "engine/core/files.h"
#include "engine/core/memory_file_system.h"
#include "tests/support/source_content.h"
#include "tools/lab/balance_runs.h"
#include "tools/lab/balance_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace skyqueue::lab {
namespace {

using ::testing::HasSubstr;

/// tests/tools/lab/runs: seven reports as the game writes them, for two levels at skill 1 and
/// one at 0.5, beside a note and a folder that is not a skill's.
std::filesystem::path FixtureRuns() {
    // Found through the parent of the content folder, so that folder has to sit directly in the
    // root that also holds tests.
    return pulley::testing::SourceContentFolder().parent_path() / "tests" / "tools" / "lab" /
           "runs";
}

TEST(BalanceTable, IsComputedFromTheReportsItReads) {
    const std::vector<Attempt> attempts = ReadRuns(pulley::DefaultFileSystem(), FixtureRuns());
    // Seven is the sum of the runs column below: 2 + 3 + 2. It is an ASSERT because the exact
    // texts that follow mean nothing for another set of attempts.
    ASSERT_EQ(attempts.size(), 7u) << "the note and the other folder are not runs";
    const std::vector<BalanceRow> rows = Tabulate(attempts);
    // Level 1 at skill 0.5 shows how the figures are made: two wins in three attempts give 67%,
    // stars of 3, 1 and 0 give 4 / 3 = 1.33, and one three-star win in three gives 33%. The "2 to
    // 3 attempts" in the text are the smallest and largest runs of the rows.
    EXPECT_EQ(BalanceMarkdown(rows),
              "# Balance\n\n"
              "Each level played from its start to its end by the built-in player, once per seed "
              "and skill (2 to 3 attempts per level and skill), as the game's --report tells it. "
              "Win and 3-star rates are of all attempts; mean stars counts a loss as 0; mean "
              "seconds is game time from the level's creation to its end.\n\n"
              "| level | template | skill | runs | win rate | mean stars | 3-star rate | mean "
              "seconds |\n"
              "|---|---|---|---|---|---|---|---|\n"
              "| 1 | levels/level01 | 1 | 2 | 100% | 3.00 | 100% | 22.0 |\n"
              "| 1 | levels/level01 | 0.5 | 3 | 67% | 1.33 | 33% | 20.0 |\n"
              "| 2 | levels/level02 | 1 | 2 | 50% | 1.00 | 0% | 20.0 |\n");
    // The chart has one line per level and a pair of columns per skill. Level 2 was not played at
    // 0.5, so NaN fills its last two columns and keeps the line as wide as the others. Rates are
    // percentages with one decimal here, not the rounded ones of the table.
    EXPECT_EQ(ChartData(rows), "# level win-rate(1) mean-stars(1) win-rate(0.5) mean-stars(0.5)\n"
                               "1 100.0 3.000 66.7 1.333\n"
                               "2 50.0 1.000 NaN NaN\n");
    EXPECT_EQ(SkillNames(rows), (std::vector<std::string>{"1", "0.5"}));
}

TEST(BalanceTable, RowsComeByLevelThenSkillFromTheHighest) {
    std::vector<Attempt> attempts;
    // The pairs are level first and out of order in both values, so the sorted result cannot come
    // from keeping the input's order. Only the first element spells std::pair; the type of the
    // list is deduced from it.
    for (const auto& [level, skill] : {std::pair{3, 0.0}, {1, 0.5}, {3, 1.0}, {1, 0.0}, {1, 1.0}}) {
        // Attempt takes the skill before the level, the reverse of the pair above.
        attempts.push_back({skill, level, "levels/level0" + std::to_string(level), true, 3, 20.0});
    }
    const std::vector<BalanceRow> rows = Tabulate(attempts);
    // No two attempts share both level and skill, so none are merged and five attempts give five
    // rows.
    ASSERT_EQ(rows.size(), 5u);
    std::vector<std::pair<int, double>> order;
    for (const BalanceRow& row : rows) {
        order.emplace_back(row.level, row.skill);
    }
    // Levels rise while skills fall within a level. Level 2 has no attempts and gets no row.
    EXPECT_EQ(order, (std::vector<std::pair<int, double>>{
                         {1, 1.0}, {1, 0.5}, {1, 0.0}, {3, 1.0}, {3, 0.0}}));
}

TEST(BalanceTable, RefusesOneLevelNumberPlayedFromTwoTemplates) {
    // The skills differ, so the two attempts would fall in separate rows; the clash has to be
    // found per level number, across skills.
    const std::vector<Attempt> attempts = {{1.0, 2, "levels/level02", true, 3, 20.0},
                                           {0.5, 2, "levels/other", false, 0, 9.0}};
    // EXPECT_THROW checks the type but gives no access to the exception. The inner catch looks at
    // the message and throws again; without that rethrow the outer check would see no exception
    // and fail.
    EXPECT_THROW(
        {
            try {
                Tabulate(attempts);
            } catch (const RunsError& e) {
                EXPECT_THAT(e.what(), HasSubstr("levels/other"));
                throw;
            }
        },
        RunsError);
}

TEST(BalanceRuns, AReportThatIsNotOneAttemptStopsTheReadingAndNamesItsFile) {
    // Reports count levels from 0, so the level 0 here goes with levels/level01 and a file named
    // level-01.
    const std::string good = R"({"levels":[{"level":0,"template":"levels/level01","result":"win",)"
                             R"("stars":3,"delivered":10,"needed":6,"crowd":10,"seconds":5.5}]})";
    // Each case holds the text of the second report and a part of the message it must cause. Apart
    // from the cut and the empty text these are valid JSON, so they get past parsing and fail on
    // what they say.
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "not a JSON object"},
        {"empty", "", "not a JSON object"},
        {"no levels", R"({"frames":{}})", "no \"levels\" list"},
        {"two levels",
         R"({"levels":[{"level":0,"template":"a","result":"win","stars":3,"seconds":1},)"
         R"({"level":1,"template":"b","result":"win","stars":3,"seconds":1}]})",
         "2 levels ended"},
        {"no level ended", R"({"levels":[]})", "0 levels ended"},
        {"unknown result",
         R"({"levels":[{"level":0,"template":"a","result":"draw","stars":0,"seconds":1}]})",
         "\"draw\""},
        {"stars on a loss",
         R"({"levels":[{"level":0,"template":"a","result":"lose","stars":2,"seconds":1}]})",
         "2 stars for a lose"},
        {"no stars on a win",
         R"({"levels":[{"level":0,"template":"a","result":"win","stars":0,"seconds":1}]})",
         "0 stars for a win"},
        {"seconds as text",
         R"({"levels":[{"level":0,"template":"a","result":"win","stars":1,"seconds":"1"}]})",
         "\"seconds\""},
        {"negative level",
         R"({"levels":[{"level":-1,"template":"a","result":"win","stars":1,"seconds":1}]})",
         "level number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new file system per case, so no report of an earlier case can cause the error.
        pulley::MemoryFileSystem files;
        files.CreateDirectories("/runs/skill-1");
        // The sound report lies beside the bad one: one bad file must stop the whole reading
        // rather than be skipped, and the message must name seed 2, not seed 1.
        pulley::WriteTextFile(files, "/runs/skill-1/level-01-seed-1.json", good);
        pulley::WriteTextFile(files, "/runs/skill-1/level-01-seed-2.json", c.text);
        try {
            ReadRuns(files, "/runs");
            // Reached only if ReadRuns returned. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "read without an error";
        } catch (const RunsError& e) {
            EXPECT_THAT(e.what(), HasSubstr("/runs/skill-1/level-01-seed-2.json"));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        // The good report alone reads back.
        files.Remove("/runs/skill-1/level-01-seed-2.json");
        EXPECT_EQ(ReadRuns(files, "/runs").size(), 1u);
    }
}

TEST(BalanceRuns, AReportThatCannotBeReadStopsTheReadingAndNamesItsFile) {
    pulley::MemoryFileSystem files;
    files.CreateDirectories("/runs/skill-1/level-01-seed-2.json"); // a folder where a report was
    try {
        ReadRuns(files, "/runs");
        ADD_FAILURE() << "read without an error";
    } catch (const RunsError& e) {
        EXPECT_THAT(e.what(), HasSubstr("/runs/skill-1/level-01-seed-2.json"));
    }
}

TEST(BalanceRuns, ARunsFolderWithoutAReportIsAnError) {
    pulley::MemoryFileSystem files;
    // A folder that does not exist gives the same error type as one without reports, so a caller
    // needs one catch for both.
    EXPECT_THROW(ReadRuns(files, "/missing"), RunsError);
    files.CreateDirectories("/runs/skill-2");
    files.CreateDirectories("/runs/logs");
    // A report that would read: only the folder's name keeps it out.
    pulley::WriteTextFile(files, "/runs/skill-2/a.json",
                          R"({"levels":[{"level":0,"template":"levels/level01","result":"win",)"
                          R"("stars":3,"delivered":10,"needed":6,"crowd":10,"seconds":5.5}]})");
    // Neither folder counts: 2 lies outside the skills from 0 to 1, and "logs" lacks the prefix.
    // With nothing left to read the result is an error, not an empty list.
    EXPECT_THROW(ReadRuns(files, "/runs"), RunsError) << "a skill above 1 is not a skill folder";
}

TEST(BalanceRuns, FolderNamesGiveTheSkill) {
    EXPECT_EQ(SkillOfFolder("skill-1"), 1.0);
    EXPECT_EQ(SkillOfFolder("skill-0.5"), 0.5);
    // Skill 0 is a real value and must stay distinct from "no skill", which is nullopt.
    EXPECT_EQ(SkillOfFolder("skill-0"), 0.0);
    // In order: no number, above 1, below 0, text after the number, another prefix, no prefix. The
    // number must use up the rest of the name.
    for (const char* name : {"skill-", "skill-1.5", "skill--1", "skill-0.5x", "skills-1", "1"}) {
        EXPECT_EQ(SkillOfFolder(name), std::nullopt) << name;
    }
}

} // namespace
} // namespace skyqueue::lab
