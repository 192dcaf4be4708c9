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
    WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 0);
    EXPECT_EQ(Progress(files), nlohmann::json::parse(
                                   R"({"Currency_demo_currency_value": 40,
                                       "Level_demo_level_level": 0})"));
}

TEST(WriteSavedLevel, ReplacesADamagedFileAndSaysSo) {
    pulley::MemoryFileSystem files;
    files.CreateDirectories(kFolder);
    pulley::WriteTextFile(files, kProgress, "{\"Level_demo_lev");
    pulley::ScopedLogCapture log;
    WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 3);
    EXPECT_EQ(Progress(files), nlohmann::json::parse(R"({"Level_demo_level_level": 3})"));
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "not a JSON object"));
}

TEST(WriteSavedLevel, RejectsANegativeLevelAndAMissingFolder) {
    pulley::MemoryFileSystem files;
    EXPECT_THROW(WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), 1),
                 pulley::FileError);
    files.CreateDirectories(kFolder);
    EXPECT_THROW(WriteSavedLevel(pulley::PersistentDataFolder(files, kFolder), -1),
                 std::invalid_argument);
    EXPECT_FALSE(pulley::FileExists(files, kProgress));
}

} // namespace
} // namespace skyqueue
