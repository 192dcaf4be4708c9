// tools/players against a collector with a database, as the README runs it (two players, two
// levels each, a coarser frame step to keep the sanitized game quick).
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tools/analytics/collector_database.h"
#include "tools/collector/collector.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <thread>

#ifndef SKYQUEUE_GAME_BINARY
#define SKYQUEUE_GAME_BINARY ""
#endif
#ifndef SKYQUEUE_PLAYERS_SCRIPT
#define SKYQUEUE_PLAYERS_SCRIPT ""
#endif

namespace skyqueue {
namespace {

using ::testing::HasSubstr;

/// A loopback port that was free a moment ago and that nobody listens on now.
int FreePort() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which lets the system choose a free one at bind;
    // getsockname then reads back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), size);
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(sock);
    // The socket address holds the port in network byte order.
    return ntohs(address.sin_port);
}

// Runs the players script as a child process against a collector served on a thread of this
// process, then reads what arrived from the database. scratch is declared before database because
// the path is built from it, and so the folder also outlives the collector.
struct Players : ::testing::Test {
    pulley::testing::ScratchFolder scratch;
    std::filesystem::path database = scratch.Path() / "analytics.db";
    std::unique_ptr<collector::Collector> collector;
    std::thread serving;
    int port = 0;

    void StartCollector() {
        collector::CollectorSettings settings;
        settings.port = 0;
        settings.outputFile.clear();
        settings.databaseFile = database.string();
        collector = std::make_unique<collector::Collector>(settings);
        // Port 0 in the settings leaves the choice to Bind, which returns the real port. It is
        // called before the thread starts, so the port is known by the time a test passes it to
        // the script.
        port = collector->Bind();
        serving = std::thread([this] { collector->Serve(); });
    }
    // Also runs after a failed ASSERT has left the test early; destroying a thread that is still
    // joinable would end the whole program.
    void TearDown() override { StopCollector(); }
    // The order matters: Stop lets Serve return, join waits for that, and only then may the
    // collector the thread uses be destroyed. A second call finds no collector and no joinable
    // thread and does nothing, so a test may stop early and leave TearDown to call again.
    void StopCollector() {
        if (collector) {
            collector->Stop();
        }
        if (serving.joinable()) {
            serving.join();
        }
        collector.reset();
    }

    pulley::testing::ChildResult Run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), SKYQUEUE_PLAYERS_SCRIPT);
        return pulley::testing::RunChild(arguments,
                                         {{{"SKYQUEUE_BIN", SKYQUEUE_GAME_BINARY}}, 240.0});
    }

    // Gives the first column of the rows as text, numbers included, which is why level ids are
    // compared with strings below. The database is opened anew for reading on each call.
    std::vector<std::string> Column(const char* sql) {
        analytics::Database db = analytics::OpenCollectorDatabaseForReading(database);
        analytics::Statement statement = db.Prepare(sql);
        std::vector<std::string> values;
        while (statement.Step()) {
            values.push_back(statement.Text(0));
        }
        return values;
    }
};

TEST_F(Players, EachIsANewInstallationWithItsOwnSeedAndSkillPlayingFromLevelOne) {
    StartCollector();
    const auto run = Run({"2", "--port", std::to_string(port), "--last-level", "2", "--seed", "40",
                          "--", "--fixed-dt", "0.05"});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // Joins the serving thread before the queries, so the rows no longer change while they are
    // counted.
    StopCollector();

    const std::regex line(R"(player (\d+)  seed (\d+)  skill ([0-9.]+)  levels (\d+): )");
    // Sets, so the order in which the players' lines are printed does not matter.
    std::set<std::string> players, seeds;
    for (auto match = std::sregex_iterator(run.output.begin(), run.output.end(), line);
         match != std::sregex_iterator(); ++match) {
        players.insert((*match)[1]);
        seeds.insert((*match)[2]);
        const double skill = std::stod((*match)[3]);
        EXPECT_GE(skill, 0.0);
        EXPECT_LE(skill, 1.0);
        EXPECT_GE(std::stoi((*match)[4]), 1);
    }
    EXPECT_EQ(players, (std::set<std::string>{"1", "2"})) << run.output;
    // Player n gets the given seed plus n: 40 + 1 and 40 + 2.
    EXPECT_EQ(seeds, (std::set<std::string>{"41", "42"})) << run.output;

    const auto installations = Column("SELECT DISTINCT installation_id FROM events");
    EXPECT_EQ(installations.size(), 2u) << "a fresh data folder each";
    // No DISTINCT here, so a game started again for the same player would add a row and break the
    // count.
    EXPECT_EQ(
        Column("SELECT installation_id FROM events WHERE event_type = 'application_start'").size(),
        2u);
    // Level ids in the events start at 0 while the script's output starts at 1, so "0" is level 1.
    for (const std::string& first : Column("SELECT min(level_id) FROM events WHERE event_type = "
                                           "'start_level' GROUP BY installation_id")) {
        EXPECT_EQ(first, "0") << "every player starts at level 1";
    }
    EXPECT_EQ(Column("SELECT DISTINCT installation_id FROM requests WHERE path = '/ping'").size(),
              2u);
    // A player stops at its last level's win or where it gave up, and nowhere else.
    const std::regex stop(R"((won level 2|gave up at level \d+))");
    const auto stops = std::distance(
        std::sregex_iterator(run.output.begin(), run.output.end(), stop), std::sregex_iterator());
    EXPECT_EQ(stops, 2) << run.output;
    const std::regex finished("won level 2");
    const auto winners =
        std::distance(std::sregex_iterator(run.output.begin(), run.output.end(), finished),
                      std::sregex_iterator());
    // The script's word is checked against the events: level_id 1 is level 2, and DISTINCT counts
    // a player once however many winning rows it has. The number itself is left open, since a
    // player may give up instead.
    EXPECT_EQ(static_cast<std::size_t>(winners),
              Column("SELECT DISTINCT installation_id FROM events WHERE event_type = 'end_level' "
                     "AND level_id = 1 AND win = 1")
                  .size());
}

TEST_F(Players, WithoutACollectorSaysHowToStartOne) {
    port = FreePort();
    const auto run = Run({"1", "--port", std::to_string(port)});
    // Exit code 1 is for a collector that is not there; wrong arguments give 2, as the next test
    // expects.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.errors, HasSubstr("no collector on 127.0.0.1:" + std::to_string(port)));
    EXPECT_THAT(run.errors, HasSubstr("--db"));
}

TEST_F(Players, RefusesAPlayerCountThatIsNotANumber) {
    // No collector runs in this test, so a 2 also shows that the arguments are refused before the
    // script looks for one.
    EXPECT_EQ(Run({"many"}).exitCode, 2);
    EXPECT_EQ(Run({"2", "--last-level", "x"}).exitCode, 2);
}

} // namespace
} // namespace skyqueue
