/*
 * Checks how the data folder is chosen, created and written to. Most choices are tested with a map
 * standing in for the process environment; one test sets the real variable and puts it back.
 * Folder creation and file replacement run on an in-memory file system that can crash, fill up and
 * count its operations, so durability and cost can be asserted without a real disk.
 */
#include "engine/core/data_folder.h"
#include "engine/core/memory_file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace pulley {
namespace {

// The returned lookup owns the map through its capture, so it stays usable after this call has
// ended. An absent name gives nullopt rather than an empty string, so unset and set stay distinct.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
        const auto it = variables.find(name);
        if (it == variables.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

struct ResolveCase {
    const char* name;
    std::optional<std::string> flag;
    std::map<std::string, std::string> environment;
    std::filesystem::path expected;
};

// A relative XDG_DATA_HOME is passed over: "data" with HOME=/home/u gives
// /home/u/.local/share/skyqueue. The flag is taken as it stands, even when relative, and gets no
// skyqueue suffix, unlike the paths built from the environment.
TEST(ResolveDataFolder, PrefersTheFlagThenXdgThenHome) {
    const std::vector<ResolveCase> cases = {
        {"flag wins", "/flag/dir", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/flag/dir"},
        {"relative flag kept", "rel/dir", {}, "rel/dir"},
        {"xdg", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/skyqueue"},
        {"empty xdg",
         std::nullopt,
         {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
         "/home/u/.local/share/skyqueue"},
        {"relative xdg ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/u"}},
         "/home/u/.local/share/skyqueue"},
        {"home only", std::nullopt, {{"HOME", "/home/u"}}, "/home/u/.local/share/skyqueue"},
    };
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(ResolveDataFolder(c.flag, FakeEnvironment(c.environment)), c.expected) << c.name;
    }
}

TEST(ResolveDataFolder, FailsWithoutAnyLocation) {
    for (const auto& environment :
         {std::map<std::string, std::string>{}, std::map<std::string, std::string>{{"HOME", ""}},
          std::map<std::string, std::string>{{"XDG_DATA_HOME", "rel"}}}) {
        try {
            ResolveDataFolder(std::nullopt, FakeEnvironment(environment));
            // Reached only if the call returned; without this line a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // The message has to name the option that lets the user get past the error.
            EXPECT_NE(std::string(error.what()).find("--data-dir"), std::string::npos);
        }
    }
    EXPECT_THROW(ResolveDataFolder(std::string(), FakeEnvironment({})), std::runtime_error);
}

TEST(ResolveDataFolder, ReadsTheProcessEnvironment) {
    const std::optional<std::string> saved = ReadProcessEnvironment("XDG_DATA_HOME");
    ASSERT_EQ(::setenv("XDG_DATA_HOME", "/from/the/environment", 1), 0);
    const std::filesystem::path resolved = ResolveDataFolder(std::nullopt);
    // Restored before the check, because the variable belongs to the whole process and later tests
    // would see it. A variable that was unset has to be removed, not set to something.
    if (saved) {
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(resolved, "/from/the/environment/skyqueue");
}

TEST(EnsureFolder, CreatesMissingFoldersThatSurviveACrash) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/home/u");
    // These two syncs make /home and /home/u durable, so the crash below tests only the folders
    // that EnsureFolder adds.
    fs.SyncDirectory("/");
    fs.SyncDirectory("/home");
    EnsureFolder(fs, "/home/u/.local/share/skyqueue/");
    EXPECT_TRUE(fs.IsDirectory("/home/u/.local/share/skyqueue"));
    // Three levels are new here: .local, share and skyqueue. The last survives only if the entries
    // of all three were made durable.
    fs.SimulateCrash();
    EXPECT_TRUE(fs.IsDirectory("/home/u/.local/share/skyqueue"));
}

TEST(EnsureFolder, AcceptsAnExistingFolderAndRefusesAFile) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/data");
    EXPECT_NO_THROW(EnsureFolder(fs, "/data"));
    auto stream = fs.OpenForWrite("/file");
    stream->Close();
    EXPECT_THROW(EnsureFolder(fs, "/file"), FileError);
    EXPECT_THROW(EnsureFolder(fs, "/file/below"), FileError);
}

TEST(ReplaceFileInFolder, MakesAMissingFolderAndChecksNothingWhenItIsThere) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/home");
    fs.SyncDirectory("/");
    ReplaceFileInFolder(fs, "/home/data", "/home/data/save", "first", OldVersion::Kept);
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile("/home/data/save"), "first");

    // With the folder there, the save costs its replacement only: no check of the folder.
    std::size_t before = fs.OperationCount();
    // Replacing the same file directly gives the operation count that the call through the folder
    // must match exactly.
    ReplaceFileAtomically(fs, "/home/data/save", "second", OldVersion::Kept);
    const std::size_t replacement = fs.OperationCount() - before;
    before = fs.OperationCount();
    ReplaceFileInFolder(fs, "/home/data", "/home/data/save", "third", OldVersion::Kept);
    EXPECT_EQ(fs.OperationCount() - before, replacement);
    EXPECT_EQ(fs.ReadFile("/home/data/save"), "third");

    // Other failures are not taken for a missing folder.
    fs.SetFull(true);
    EXPECT_THROW(ReplaceFileInFolder(fs, "/home/data", "/home/data/save", "x", OldVersion::Kept),
                 FileError);
    fs.SetFull(false);
    auto stream = fs.OpenForWrite("/home/file");
    stream->Close();
    // Here the parent is a regular file, so creating a folder cannot help and the error must reach
    // the caller.
    EXPECT_THROW(ReplaceFileInFolder(fs, "/home/file", "/home/file/save", "x", OldVersion::Kept),
                 FileError);
}

} // namespace
} // namespace pulley
