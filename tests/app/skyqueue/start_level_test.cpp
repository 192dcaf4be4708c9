/*
 * Checks the function that writes a level counter into the JSON progress file of a data folder. It
 * runs on an in-memory file system, which can be told to fail a chosen operation. Together the
 * tests hold it to three rules: other entries survive, text that does not parse is kept aside, and
 * a failed save leaves a whole file, old or new.
 */
#include "app/skyqueue/start_level.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace skyqueue {
namespace {

const std::filesystem::path kFolder = "/data";
const std::filesystem::path kProgress = "/data/proto_demo_data.data";

// The file must exist. Parsing throws on a half-written file, and comparing parsed values makes
// spacing and key order irrelevant.
nlohmann::json Progress(pulley::FileSystem& files) {
    return nlohmann::json::parse(*pulley::ReadTextFile(files, kProgress));
}

TEST(WriteSavedLevel, CreatesTheProgressFileWithTheLevel) {
    pulley::MemoryFileSystem files;
    files.CreateDirectories(kFolder);
    WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 6);
    EXPECT_EQ(Progress(files), nlohmann::json::parse(R"({"Level_demo_level_level": 6})"));
}

TEST(WriteSavedLevel, KeepsTheOtherEntriesOfTheFile) {
    pulley::MemoryFileSystem files;
    files.CreateDirectories(kFolder);
    pulley::WriteTextFile(files, kProgress,
                          R"({"Currency_demo_currency_value": 40, "Level_demo_level_level": 2})");
    // Zero is a valid level, as the counter starts there; it replaces the 2 while the currency
    // stays at 40.
    WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 0);
    EXPECT_EQ(Progress(files), nlohmann::json::parse(
                                   R"({"Currency_demo_currency_value": 40,
                                       "Level_demo_level_level": 0})"));
}

TEST(WriteSavedLevel, MovesADamagedFileAsideAndSaysSo) {
    pulley::MemoryFileSystem files;
    files.CreateDirectories(kFolder);
    pulley::WriteTextFile(files, kProgress, "{\"Level_demo_lev");
    pulley::ScopedLogCapture log;
    WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 3);
    EXPECT_EQ(Progress(files), nlohmann::json::parse(R"({"Level_demo_level_level": 3})"));
    // The damaged text is kept where the game's store keeps it.
    EXPECT_EQ(pulley::ReadTextFile(files, "/data/proto_demo_data.data.corrupt"),
              "{\"Level_demo_lev");
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "moved aside"));
}

TEST(WriteSavedLevel, RejectsANegativeLevelAndCreatesAMissingFolder) {
    pulley::MemoryFileSystem files;
    EXPECT_THROW(WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), -1),
                 std::invalid_argument);
    // The negative level is refused before any progress file is written.
    EXPECT_FALSE(pulley::FileExists(files, kProgress));
    // No folder was created in this test, so the save has to make it.
    WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 1);
    EXPECT_EQ(Progress(files), nlohmann::json::parse(R"({"Level_demo_level_level": 1})"));
}

TEST(WriteSavedLevel, AFailedWriteThrowsAndLeavesTheOldFileOrTheNewOne) {
    const std::string old = R"({"Level_demo_level_level": 5})";
    const std::string updated = R"({"Level_demo_level_level": 2})";
    // Fail each file operation after the load in turn, until one run gets through.
    for (std::size_t n = 2;; ++n) {
        pulley::MemoryFileSystem files;
        files.CreateDirectories(kFolder);
        pulley::WriteTextFile(files, kProgress, old);
        // Armed only after the old file is written, so the set-up itself cannot be what fails.
        files.FailOperation(n);
        try {
            WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 2);
        } catch (const pulley::FileError&) {
            // Disarmed before the file is read back, so the check sees what the save left and not
            // a further failure.
            files.CancelFailure();
            // Once the new file is in place, only syncing it can still fail.
            const nlohmann::json left = Progress(files);
            EXPECT_TRUE(left == nlohmann::json::parse(old) ||
                        left == nlohmann::json::parse(updated))
                << "failing operation " << n << " left " << left.dump();
            continue;
        }
        // If the very first pass succeeded, no failure was ever tried and the loop would have
        // proved nothing.
        ASSERT_GT(n, 2u) << "no operation of the save could fail";
        // On the pass that succeeds the failure is still waiting, and the read below could set it
        // off.
        files.CancelFailure();
        EXPECT_EQ(Progress(files), nlohmann::json::parse(updated));
        break;
    }
}

} // namespace
} // namespace skyqueue
