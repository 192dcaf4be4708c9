/*
 * Drives the save and iid commands through RunKit in process, checking the exit code, both output
 * streams and the bytes left in an in-memory file system. Kit builds the argument array and
 * captures one run, Save adds the options the save commands share, and Put plants file contents
 * without going through the kit. Runs within a test share the fixture's files, so a later command
 * sees what an earlier one left, and the order of calls matters. The exit code is 0 for success, 1
 * for a command that could not be carried out and 2 for an incomplete or unknown command line.
 */
#include "app/skyqueue-kit/kit.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/nrbf_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace skyqueue::kit {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

const std::string kData = "/data";
// Must stay in step with kData and with the default store name in Save: a store's file is the data
// folder, the store name and ".data".
const std::string kProgress = "/data/proto_demo_data.data";

struct KitRun {
    int code = 0;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture for each test, so no files carry over from one test to another.
struct KitTest : ::testing::Test {
    pulley::MemoryFileSystem files;

    KitTest() {
        files.CreateDirectories(kData);
        files.SyncDirectory("/");
    }
    KitRun Kit(std::vector<std::string> args) {
        // The program name goes in before any pointer is taken, because inserting moves the
        // strings and would leave earlier c_str() pointers dangling.
        args.insert(args.begin(), "skyqueue-kit");
        std::vector<const char*> argv;
        // Iterates by reference: the pointers must refer to the strings in args, which outlive the
        // RunKit call, not to a loop copy.
        for (const auto& arg : args) {
            argv.push_back(arg.c_str());
        }
        std::ostringstream out;
        std::ostringstream err;
        KitRun run;
        run.code = RunKit(static_cast<int>(argv.size()), argv.data(), out, err, files);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
    // Appends rest after the shared options, so a key and its value option come last on the
    // command line.
    KitRun Save(const std::string& command, std::vector<std::string> rest,
                const std::string& store = "proto_demo_data") {
        std::vector<std::string> args = {"save", command, "--data-dir", kData, "--store", store};
        args.insert(args.end(), rest.begin(), rest.end());
        return Kit(args);
    }
    // Replaces whatever the path held. Empty bytes still leave a file, which the kit treats as
    // damaged, not as missing.
    void Put(const std::string& path, const std::string& bytes) {
        auto stream = files.OpenForWrite(path);
        stream->Write(bytes);
        stream->Close();
    }
};

TEST_F(KitTest, SetThenListWritesWhatTheGameWrites) {
    // A tester puts the progress store at level 4 with 120 coins, as the game would save it.
    EXPECT_EQ(Save("set", {"Level_demo_level_level", "--int", "4"}).code, 0);
    EXPECT_EQ(Save("set", {"Currency_demo_currency_value", "--int", "120"}).code, 0);
    // The second set has to merge with the first, and the keys keep the order they were added in:
    // sorted, Currency would come before Level.
    EXPECT_EQ(files.ReadFile(kProgress),
              R"({"Level_demo_level_level":4,"Currency_demo_currency_value":120})");
    const KitRun list = Save("list", {});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "Level_demo_level_level\tint\t4\nCurrency_demo_currency_value\tint\t120\n");
    EXPECT_EQ(list.err, "");
}

TEST_F(KitTest, SetsEachKindAsTheCountersDo) {
    // The listed type comes from the saved JSON, so --float 42 is written as 42.0 to be read back
    // as a float, not an int. Nine digits appear only when needed: 0.1 stays 0.1 rather than
    // 0.100000001, while 0.33333334 becomes 0.333333343. In a listed string a tab is escaped,
    // since tabs separate the columns, but a quote is left bare.
    const struct {
        std::vector<std::string> option;
        std::string json;
        std::string listed;
    } cases[] = {
        {{"--int", "-12"}, "-12", "int\t-12"},
        {{"--float", "42"}, "42.0", "float\t42.0"},
        {{"--float", "0.1"}, "0.1", "float\t0.1"},
        {{"--float", "0.33333334"}, "0.333333343", "float\t0.333333343"}, // 32-bit, 9 digits
        {{"--bool", "false"}, "false", "bool\tfalse"},
        {{"--string", "a\tb\"c"}, "\"a\\tb\\\"c\"", "string\ta\\tb\"c"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"k"};
        args.insert(args.end(), c.option.begin(), c.option.end());
        const KitRun set = Save("set", args, "haptics_data");
        // Stops at a failed set; otherwise the checks below would compare against the file left by
        // the previous case.
        ASSERT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(files.ReadFile("/data/haptics_data.data"), "{\"k\":" + c.json + "}");
        EXPECT_EQ(Save("get", {"k"}, "haptics_data").out, c.listed + "\n");
    }
}

TEST_F(KitTest, GetAndRemove) {
    // In this raw string \n is the two-character JSON escape for a line break. The get prints it
    // escaped again, which keeps the output to one line.
    Put(kProgress, R"({"a":1,"gone":null,"b":"x\ny"})");
    EXPECT_EQ(Save("get", {"b"}).out, "string\tx\\ny\n");
    EXPECT_EQ(Save("get", {"gone"}).out, "null\tnull\n") << "the kit shows nulls";
    EXPECT_EQ(Save("remove", {"gone"}).code, 0);
    EXPECT_EQ(Save("remove", {"a"}).code, 0);
    EXPECT_EQ(files.ReadFile(kProgress), R"({"b":"x\ny"})");
}

TEST_F(KitTest, ReportsErrorsInOneLine) {
    // Gives haptics_data a file, so its cases get past the "no save file" error and reach the key
    // and value checks. Keys are case-sensitive: Haptics_on is not found beside haptics_on.
    Put("/data/haptics_data.data", R"({"haptics_on":true})");
    // The numeric cases sit outside the types' ranges: 3000000000 is above 2147483647, and 1e39 is
    // above the largest 32-bit float, about 3.4e38.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"save", "list", "--data-dir", kData, "--store", "proto_demo_data"},
         "skyqueue-kit: store 'proto_demo_data' has no save file at /data/proto_demo_data.data\n"},
        {{"save", "get", "--data-dir", kData, "--store", "proto_demo_data", "k"},
         "skyqueue-kit: store 'proto_demo_data' has no save file at /data/proto_demo_data.data\n"},
        {{"save", "remove", "--data-dir", kData, "--store", "proto_demo_data", "k"},
         "skyqueue-kit: store 'proto_demo_data' has no save file at /data/proto_demo_data.data\n"},
        {{"save", "get", "--data-dir", kData, "--store", "haptics_data", "Haptics_on"},
         "skyqueue-kit: store 'haptics_data' has no key 'Haptics_on'\n"},
        {{"save", "remove", "--data-dir", kData, "--store", "haptics_data", "x"},
         "skyqueue-kit: store 'haptics_data' has no key 'x'\n"},
        {{"save", "set", "--data-dir", kData, "--store", "haptics_data", "k", "--int", "4.5"},
         "skyqueue-kit: bad --int value '4.5': expected a 32-bit integer\n"},
        {{"save", "set", "--data-dir", kData, "--store", "haptics_data", "k", "--int",
          "3000000000"},
         "skyqueue-kit: bad --int value '3000000000': expected a 32-bit integer\n"},
        {{"save", "set", "--data-dir", kData, "--store", "haptics_data", "k", "--float", "1e39"},
         "skyqueue-kit: bad --float value '1e39': expected a finite 32-bit float\n"},
        {{"save", "set", "--data-dir", kData, "--store", "haptics_data", "k", "--float", "nan"},
         "skyqueue-kit: bad --float value 'nan': expected a finite 32-bit float\n"},
        {{"save", "set", "--data-dir", kData, "--store", "haptics_data", "k", "--bool", "yes"},
         "skyqueue-kit: bad --bool value 'yes': expected true or false\n"},
        {{"save", "set", "--data-dir", kData, "--store", "haptics_data", "k", "--string", "\xff"},
         "skyqueue-kit: bad value: the string for key \"k\" is not UTF-8 text\n"},
        {{"save", "list", "--data-dir", kData, "--store", "../etc"},
         "skyqueue-kit: bad store name '../etc': give the bare name, as proto_demo_data\n"},
        {{"iid", "show", "/data/none.dat"},
         "skyqueue-kit: no installation id file at /data/none.dat\n"},
    };
    for (const auto& c : cases) {
        const KitRun run = Kit(c.args);
        EXPECT_EQ(run.code, 1) << c.line;
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(files.ReadFile("/data/haptics_data.data"), R"({"haptics_on":true})")
        << "failed commands change nothing";
}

TEST_F(KitTest, ReportsADamagedSaveFileAndLeavesIt) {
    // Four kinds of damage: cut off in mid-object, all zero bytes, empty, and a repeated key,
    // which is refused rather than resolved to one of its two values. The zero bytes use the count
    // constructor because a literal would end at the first zero.
    for (const std::string& damaged :
         {std::string("{\"Level_demo_level_level\":4,"), std::string(32, '\0'), std::string(),
          std::string(R"({"Level_demo_level_level":4,"Level_demo_level_level":5})")}) {
        Put(kProgress, damaged);
        for (const std::string command : {"list", "get", "remove", "set"}) {
            std::vector<std::string> rest;
            if (command != "list") {
                rest.push_back("Level_demo_level_level");
            }
            if (command == "set") {
                rest.insert(rest.end(), {"--int", "5"});
            }
            const KitRun run = Save(command, rest);
            EXPECT_EQ(run.code, 1) << command;
            EXPECT_THAT(run.err,
                        MatchesRegex("skyqueue-kit: damaged save file "
                                     "/data/proto_demo_data.data: .* \\(left as it is\\)\n"))
                << command;
        }
        EXPECT_EQ(files.ReadFile(kProgress), damaged);
        // Unlike iid get on a bad id file, the save commands move nothing aside.
        EXPECT_FALSE(files.Exists(kProgress + ".corrupt"));
    }
}

TEST_F(KitTest, SetStartsANewStoreAndCreatesTheDataFolder) {
    // Neither the folder nor the store exists yet. For set a missing file means an empty store,
    // whereas list, get and remove report it as an error.
    const KitRun run = Kit({"save", "set", "--data-dir", "/fresh/dir", "--store", "haptics_data",
                            "haptics_on", "--bool", "true"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(files.ReadFile("/fresh/dir/haptics_data.data"), R"({"haptics_on":true})");
    EXPECT_EQ(run.out, "") << "the store's own information lines are not the kit's output";
}

TEST_F(KitTest, AnUnwritableSaveIsAnError) {
    files.SetReadOnly(kData, true);
    const KitRun run = Save("set", {"k", "--int", "1"});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.err, HasSubstr("Permission denied"));
}

TEST_F(KitTest, IidGetCreatesThenReadsAndShowPrintsIt) {
    const KitRun first = Kit({"iid", "get", "--data-dir", kData});
    ASSERT_EQ(first.code, 0) << first.err;
    // The pattern is a version 4 UUID in lower case: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    EXPECT_THAT(
        first.out,
        MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\n"));
    // The 36 characters of the id plus 24 bytes of encoding around them.
    EXPECT_EQ(files.ReadFile("/data/game_event_iid.dat").size(), 60u);
    // A newly made id would be random, so equal output shows that the second get read the stored
    // one.
    EXPECT_EQ(Kit({"iid", "get", "--data-dir", kData}).out, first.out);
    EXPECT_EQ(Kit({"iid", "show", "/data/game_event_iid.dat"}).out, first.out);
}

TEST_F(KitTest, IidShowReportsADamagedFileIidGetReplacesItAsTheGameDoes) {
    Put("/data/game_event_iid.dat", "garbage");
    // Show has to run before get, which replaces the damaged file with a good one.
    const KitRun show = Kit({"iid", "show", "/data/game_event_iid.dat"});
    EXPECT_EQ(show.code, 1);
    EXPECT_THAT(show.err, MatchesRegex("skyqueue-kit: damaged installation id file "
                                       "/data/game_event_iid.dat: .*\n"));
    const KitRun get = Kit({"iid", "get", "--data-dir", kData});
    // Replacing the file counts as success, so text on the error stream does not by itself mean a
    // failed run.
    EXPECT_EQ(get.code, 0);
    EXPECT_THAT(get.err, HasSubstr("moved aside to /data/game_event_iid.dat.corrupt"))
        << "the game's error line reaches the error stream";
    EXPECT_EQ(files.ReadFile("/data/game_event_iid.dat.corrupt"), "garbage");
}

TEST_F(KitTest, IidShowReadsAsStrictlyAsTheGame) {
    // What the game sets aside, the kit reports as damaged: the one reader decides for both.
    for (const std::string& bytes :
         {pulley::EncodeNrbfStringRoot(std::string(257, 'a')),
          pulley::EncodeNrbfStringRoot("0f8fad5b-d9cb-469f-a165-70867728950e") + "x"}) {
        Put("/data/odd.dat", bytes);
        const KitRun show = Kit({"iid", "show", "/data/odd.dat"});
        EXPECT_EQ(show.code, 1);
        EXPECT_THAT(show.err, MatchesRegex("skyqueue-kit: damaged installation id file "
                                           "/data/odd.dat: .*\n"));
    }
}

TEST_F(KitTest, IidShowPrintsAnyStoredString) {
    // Show does not require a UUID: a string that decodes within the reader's limits is printed as
    // it is.
    Put("/data/other.dat", pulley::EncodeNrbfStringRoot("made by another tool"));
    EXPECT_EQ(Kit({"iid", "show", "/data/other.dat"}).out, "made by another tool\n");
}

TEST_F(KitTest, UsageErrorsExitWithTwo) {
    // Covers missing commands, options, values and paths, two values for one set, and an unknown
    // command. The empty list still passes the program name, which Kit adds.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {},
             {"save"},
             {"save", "list", "--store", "x"},
             {"save", "set", "--data-dir", kData, "--store", "s", "k"},
             {"save", "set", "--data-dir", kData, "--store", "s", "k", "--int", "1", "--bool",
              "true"},
             {"iid", "show"},
             {"frobnicate"},
         }) {
        const KitRun run = Kit(args);
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_FALSE(run.err.empty());
    }
    EXPECT_EQ(Kit({"--help"}).code, 0);
}

} // namespace
} // namespace skyqueue::kit
