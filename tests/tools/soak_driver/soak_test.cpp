/*
 * Tests the two checks behind a soak run. CompareEvents sets the events the game wrote to its
 * journal against those the collector received and counts the lost and the repeated ones.
 * CheckDataFolder reads the game's data folder back, counts damaged files and finds the saved
 * level; the caller passes it a map that carries over from one check to the next, so a damaged
 * copy already set aside is not counted again.
 */
#include "tests/support/scratch_folder.h"
#include "tools/soak_driver/soak.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace skyqueue::soak {
namespace {

/// A journal line: one event as a one-event body.
std::string Journaled(const std::string& value) {
    return nlohmann::json{{"events", {{{"event_type", "e"}, {"value", value}}}}}.dump() + "\n";
}

/// A collector line: a POST to `path` whose body holds these events (members reordered, as a
/// different writer may).
std::string Collected(const std::vector<std::string>& values, const std::string& path = "/ev") {
    // ordered_json keeps the order of insertion, so value comes before event_type, while plain
    // json sorts its keys and writes the journal's events the other way round. Events therefore
    // match by content, not by their text.
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const std::string& value : values) {
        nlohmann::ordered_json event;
        event["value"] = value;
        event["event_type"] = "e";
        events.push_back(event);
    }
    const nlohmann::ordered_json body{{"events", events}};
    // The body goes in as a string, so a collector line is JSON within JSON and has to be parsed
    // twice.
    return nlohmann::json{{"method", "POST"}, {"path", path}, {"body", body.dump()}}.dump() + "\n";
}

// The tallies read handed, lost, duplicated. Equal events are counted, not merged: "a" journaled
// twice and received once gives {2, 1, 0}, while "a" and "b" journaled once with "a" received
// twice gives {2, 0, 1}.
TEST(SoakEvents, EveryJournaledEventMustHaveArrivedAtLeastOnce) {
    const struct {
        const char* what;
        std::string journal;
        std::string collected;
        EventTally tally;
    } cases[] = {
        {"all arrived once", Journaled("a") + Journaled("b"), Collected({"b", "a"}), {2, 0, 0}},
        {"one never arrived", Journaled("a") + Journaled("b"), Collected({"a"}), {2, 1, 0}},
        {"one arrived twice",
         Journaled("a") + Journaled("b"),
         Collected({"a", "b"}) + Collected({"a"}),
         {2, 0, 1}},
        {"two identical events need two receipts",
         Journaled("a") + Journaled("a"),
         Collected({"a"}),
         {2, 1, 0}},
        {"pings and unjournaled events do not count",
         Journaled("a"),
         Collected({"a", "z"}) + Collected({}, "/ping"),
         {1, 0, 0}},
        {"a line torn by a kill is skipped",
         Journaled("a") + R"({"events":[{"event_ty)",
         Collected({"a"}),
         {1, 0, 0}},
    };
    for (const auto& c : cases) {
        std::istringstream journal(c.journal), collected(c.collected);
        const EventTally tally = CompareEvents(journal, collected);
        EXPECT_EQ(tally.handed, c.tally.handed) << c.what;
        EXPECT_EQ(tally.lost, c.tally.lost) << c.what;
        EXPECT_EQ(tally.duplicated, c.tally.duplicated) << c.what;
    }
}

TEST(SoakFolder, ReadsBackEveryFileAndTheSavedLevel) {
    pulley::testing::ScratchFolder scratch;
    const auto folder = scratch.Path();
    // Kept across the checks of this folder, as a caller that checks repeatedly would do.
    std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> setAside;
    FolderCheck check = CheckDataFolder(folder, setAside);
    EXPECT_EQ(check.corrupted, 0) << "an empty folder is a fresh installation";
    EXPECT_EQ(check.savedLevel, 0);

    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the check reads it.
    std::ofstream(folder / "proto_demo_data.data") << R"({"Level_demo_level_level":7})";
    std::ofstream(folder / "attribution-device-id.txt") << "4bc2c1b6-8f3a-4a34-9d4f-2f0b6a1a7c11";
    check = CheckDataFolder(folder, setAside);
    EXPECT_EQ(check.corrupted, 0) << ::testing::PrintToString(check.problems);
    EXPECT_EQ(check.savedLevel, 7);

    const struct {
        const char* what;
        const char* file;
        const char* bytes;
    } damaged[] = {
        {"a save store that is not JSON", "haptics_data.data", "{\"Haptic"},
        {"an event file that is no object graph", "event-storage-path-4.dat", "events"},
        {"an id file that is no object graph", "game_event_iid.dat", "id"},
        {"an attribution file without an id", "attribution-device-id.txt", "4bc2c1b6-8f3a"},
        {"a damaged copy set aside", "proto_demo_data.data.corrupt", "{"},
    };
    int n = 0;
    for (const auto& d : damaged) {
        // A folder of its own per case, so the count of 1 can come only from this one file.
        const auto one = folder / ("case-" + std::to_string(++n));
        std::filesystem::create_directories(one);
        std::ofstream(one / d.file, std::ios::binary) << d.bytes;
        std::map<std::string, std::pair<std::uintmax_t, std::int64_t>> none;
        EXPECT_EQ(CheckDataFolder(one, none).corrupted, 1) << d.what;
        // The second check gets the map the first one filled. Damage still in place is reported
        // again, but the .corrupt copy is already known and adds nothing.
        EXPECT_EQ(CheckDataFolder(one, none).corrupted,
                  std::string(d.file).ends_with(".corrupt") ? 0 : 1)
            << d.what << ": a set-aside copy counts once";
    }
}

} // namespace
} // namespace skyqueue::soak
