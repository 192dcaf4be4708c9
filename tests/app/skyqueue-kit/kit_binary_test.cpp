// A few runs of the real skyqueue-kit program in a scratch folder.
#include "tests/support/program_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef SKYQUEUE_KIT_BINARY
// Lets the tests compile when the build defines no path; SetUp then skips each of them.
#define SKYQUEUE_KIT_BINARY ""
#endif

namespace skyqueue::kit {
namespace {

struct Result {
    int code;
    std::string out;
};

// Both output streams together, as a person at a terminal sees them.
Result RunProgram(const std::string& arguments) {
    const pulley::testing::ProgramRun run = pulley::testing::RunProgram(
        SKYQUEUE_KIT_BINARY, arguments, pulley::testing::Streams::Together);
    return {run.code, run.out};
}

// Gives each test its own new folder on disk, so files left by one run cannot affect another.
struct KitBinaryTest : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        if (std::string(SKYQUEUE_KIT_BINARY).empty()) {
            GTEST_SKIP() << "built without the path of the skyqueue-kit program";
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "skyqueue-kit-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the string must be writable and dir
        // can be taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp; dir is then still empty and there is
        // nothing to remove.
        if (!dir.empty()) {
            std::filesystem::remove_all(dir);
        }
    }
    // Returns the exact bytes, or an empty string when the file cannot be opened.
    std::string Read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

TEST_F(KitBinaryTest, EditsASaveStoreOnDisk) {
    // The single quotes keep a folder path with spaces together as one argument.
    const std::string store = "--data-dir '" + dir.string() + "' --store proto_demo_data";
    EXPECT_EQ(RunProgram("save set " + store + " Level_demo_level_level --int 4").code, 0);
    // Compares the whole file, so a trailing newline or added space would fail.
    EXPECT_EQ(Read("proto_demo_data.data"), R"({"Level_demo_level_level":4})");
    const Result list = RunProgram("save list " + store);
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "Level_demo_level_level\tint\t4\n");
    const Result missing = RunProgram("save get " + store + " nothing");
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, "skyqueue-kit: store 'proto_demo_data' has no key 'nothing'\n");
}

TEST_F(KitBinaryTest, CreatesAndShowsTheInstallationId) {
    const Result get = RunProgram("iid get --data-dir '" + dir.string() + "'");
    ASSERT_EQ(get.code, 0) << get.out;
    EXPECT_THAT(get.out, ::testing::MatchesRegex("[0-9a-f-]{36}\n"));
    EXPECT_EQ(Read("game_event_iid.dat").size(), 60u);
    // Reading the file back must print the same id, which shows that get stored what it printed.
    EXPECT_EQ(RunProgram("iid show '" + (dir / "game_event_iid.dat").string() + "'").out, get.out);
}

TEST_F(KitBinaryTest, WritesAndDumpsAnEventFile) {
    // The braces on the next line close the stream, so the body is fully written before the
    // program reads it.
    const std::string body = R"({"events":[{"event_type":"a","value":"b","n":1,"on":true}]})";
    { std::ofstream(dir / "body.json", std::ios::binary) << body; }
    const std::string file = "'" + (dir / "event-storage-path-4.dat").string() + "'";
    const Result write =
        RunProgram("events write --from '" + (dir / "body.json").string() + "' " + file);
    ASSERT_EQ(write.code, 0) << write.out;
    const Result dump = RunProgram("events dump " + file);
    EXPECT_EQ(dump.code, 0);
    // The dump returns the body byte for byte and adds only the final newline.
    EXPECT_EQ(dump.out, body + "\n");
}

TEST_F(KitBinaryTest, AUsageErrorExitsWithTwo) {
    // A command group without a subcommand is a usage error, unlike the missing key above, which
    // exits with 1.
    EXPECT_EQ(RunProgram("save").code, 2);
}

} // namespace
} // namespace skyqueue::kit
