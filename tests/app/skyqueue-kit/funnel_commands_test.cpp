// skyqueue-kit funnel: the funnel of a real collector database, printed and as a page.
#include "app/skyqueue-kit/funnel_commands.h"
#include "app/skyqueue-kit/kit.h"
#include "engine/core/memory_file_system.h"
#include "tests/support/scratch_folder.h"
#include "tests/tools/analytics/analytics_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace skyqueue::kit {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The database is a real file in the scratch folder, while the page is written to and read from
// the in-memory file system. The scratch member must stay declared before the database path, whose
// initializer uses it.
struct FunnelCommand : ::testing::Test {
    pulley::testing::ScratchFolder scratch;
    std::filesystem::path database = scratch.Path() / "analytics.db";
    pulley::MemoryFileSystem files;

    FunnelCommand() {
        files.CreateDirectories("/reports");
        files.SyncDirectory("/");
    }

    struct Run {
        int code = 0;
        std::string out;
        std::string err;
    };
    // Runs the command in this process through RunKit, with the program name put in as argv[0].
    // The name is inserted before the pointers are collected, because inserting moves the strings
    // they point into.
    Run Kit(std::vector<std::string> args) {
        args.insert(args.begin(), "skyqueue-kit");
        std::vector<const char*> argv;
        for (const auto& arg : args) {
            argv.push_back(arg.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        Run run;
        run.code = RunKit(static_cast<int>(argv.size()), argv.data(), out, err, files);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // A final newline adds no extra entry: "a\nb\n" gives two lines, and empty text gives none.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Splitting on white space lets the tests compare a row without fixing its column widths; a
    // label such as "median time (s)" becomes three words.
    static std::vector<std::string> Words(const std::string& line) {
        std::vector<std::string> words;
        std::istringstream in(line);
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        return words;
    }
};

TEST_F(FunnelCommand, PrintsTheFixturesFunnelUnderPlainColumnNames) {
    analytics::testing::WriteFunnelFixture(database);
    const Run run = Kit({"funnel", "--db", database.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto lines = Lines(run.out);
    // The summary, the header and one row for each of three levels.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    // The ratios are per player: 4 sessions / 3 players = 1.33 and 6 pings / 3 = 2.00.
    EXPECT_EQ(lines[0], "players 3, sessions 4 (1.33 per player), pings 6 (2.00 per player)");
    EXPECT_THAT(Words(lines[1]),
                ElementsAre("level", "players", "starts", "wins", "losses", "retries", "per",
                            "player", "first-attempt", "win", "rate", "median", "time", "(s)",
                            "p90", "time", "(s)", "drop-off"));
    // The levels as the screen shows them: levelId 0 is level 1.
    EXPECT_THAT(Words(lines[2]),
                ElementsAre("1", "3", "4", "3", "1", "0.33", "66.7%", "11.0", "13.4", "0"));
    // Here 5 starts by 3 players leave 2 repeats, 2 / 3 = 0.67 retries per player. The 2 wins and
    // 2 losses account for only 4 of the 5 starts.
    EXPECT_THAT(Words(lines[3]),
                ElementsAre("2", "3", "5", "2", "2", "0.67", "33.3%", "23.5", "28.5", "1"));
    EXPECT_THAT(Words(lines[4]),
                ElementsAre("3", "2", "3", "1", "2", "0.50", "50.0%", "50.0", "58.0", "2"));
    // Right-aligned under their labels: every row is as wide as the header.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), lines[1].size()) << lines[i];
    }
}

TEST_F(FunnelCommand, WritesTheSelfContainedPageToo) {
    analytics::testing::WriteFunnelFixture(database);
    const Run run = Kit({"funnel", "--db", database.string(), "--html", "/reports/funnel.html"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string page = files.ReadFile("/reports/funnel.html");
    EXPECT_THAT(page, HasSubstr("<title>Level funnel: analytics.db</title>"));
    EXPECT_THAT(page, HasSubstr("default-src 'none'")) << "the page forbids itself every fetch";
    // With no web address and no script element in the text, the page has to carry its charts as
    // ready markup.
    EXPECT_EQ(page.find("http:"), std::string::npos);
    EXPECT_EQ(page.find("https:"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // Counts matches by walking the regex iterator to its default-constructed end; the expression
    // is a named local because the iterators refer to it.
    const auto count = [&](const std::string& pattern) {
        const std::regex expression(pattern);
        return std::distance(std::sregex_iterator(page.begin(), page.end(), expression),
                             std::sregex_iterator());
    };
    EXPECT_EQ(count("<rect class=\"bar\""), 3);
    // Two charts with 3 points each make 6.
    EXPECT_EQ(count("<circle class=\"point\""), 6) << "win rate and median time, 3 levels each";
    EXPECT_EQ(count("<tr><td>"), 3);
}

TEST_F(FunnelCommand, APageThatCannotBeWrittenIsAnErrorAndLeavesTheOldOne) {
    analytics::testing::WriteFunnelFixture(database);
    {
        // The inner scope ends the old report's handle before the command replaces that file.
        auto old = files.OpenForWrite("/reports/funnel.html");
        old->Write("the last report");
        old->Close();
    }
    // Armed only after the old report is closed, so the failure falls on the command's own file
    // operations.
    files.FailOperation(2);
    const Run run = Kit({"funnel", "--db", database.string(), "--html", "/reports/funnel.html"});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.err, HasSubstr("skyqueue-kit: "));
    // Fails if the command empties or overwrites the target before the new page is complete.
    EXPECT_EQ(files.ReadFile("/reports/funnel.html"), "the last report");
}

TEST_F(FunnelCommand, WhatIsNotACollectorDatabaseIsAnErrorOnOneLine) {
    // The fixture only names the path, so no file exists there yet.
    const Run missing = Kit({"funnel", "--db", database.string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_THAT(missing.err, HasSubstr("no database file there"));
    // An empty message would give 0 lines, so this also proves that something was printed.
    EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command runs.
    std::ofstream(database) << "plain text";
    const Run text = Kit({"funnel", "--db", database.string()});
    EXPECT_EQ(text.code, 1);
    EXPECT_THAT(text.err, HasSubstr("not a database"));
    std::string kept;
    std::getline(std::ifstream(database), kept);
    EXPECT_EQ(kept, "plain text") << "the file is left as it was";

    const Run usage = Kit({"funnel"});
    // Code 2 marks a wrong command line; the failures above, met while running a well-formed one,
    // give 1.
    EXPECT_EQ(usage.code, 2) << "--db is required";
}

} // namespace
} // namespace skyqueue::kit
