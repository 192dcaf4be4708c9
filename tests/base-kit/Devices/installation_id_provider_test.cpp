/*
 * Checks that an installation identifier is made once, stored in the data folder and read back by
 * later launches. The provider's constructor does the file work: it reads the stored string, or
 * calls the generator and writes a new file when there is none or it cannot be decoded.
 * GetInstallationId then answers without the file. The fixture's providers share one in-memory
 * folder and a count of generator calls, so making several of them plays several launches. File
 * errors come out of the constructor.
 */
#include "base-kit/Devices/installation_id_provider.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/nrbf_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace Talvo::Kit::BaseKit {
namespace {

const std::string kFolder = "/data";
const std::string kPath = "/data/game_event_iid.dat";
const std::string kId = "0f8fad5b-d9cb-469f-a165-70867728950e";

struct InstallationIdTest : ::testing::Test {
    pulley::MemoryFileSystem files;
    pulley::PersistentDataFolder folder{files, kFolder};
    pulley::ScopedLogCapture log;
    int made = 0;

    // The folder's entry in its parent is synced up front, so that after a simulated crash only
    // the provider's own writes are in question.
    InstallationIdTest() {
        files.CreateDirectories(kFolder);
        files.SyncDirectory("/");
    }
    // The generator holds a pointer to the fixture for the count, and a copy of the identifier to
    // return.
    InstallationIdProvider Make(std::string id = kId) {
        return InstallationIdProvider(folder, [this, id] {
            ++made;
            return id;
        });
    }
    // Writes raw bytes past the provider, to play a file left by an earlier launch.
    void Put(const std::string& bytes) {
        auto stream = files.OpenForWrite(kPath);
        stream->Write(bytes);
        stream->Close();
    }
};

TEST_F(InstallationIdTest, TheFirstLaunchStoresAnIdentifierEveryLaterOneReadsIt) {
    const InstallationIdProvider first = Make();
    // Its own identifier is never used: the file already exists, so its generator does not run.
    const InstallationIdProvider second = Make("another-id");
    EXPECT_EQ(first.GetInstallationId(), kId);
    EXPECT_EQ(second.GetInstallationId(), kId) << "the second reads the first one's file";
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(InstallationIdTest, TheFileIsTheSixtyByteStringStream) {
    // The provider is dropped at once, because the constructor alone must have written the file.
    Make();
    const std::string bytes = files.ReadFile(kPath);
    // Header (root id 1, no headers, version 1.0), string record (id 1, 36 bytes), message end.
    const std::string expected =
        std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
        std::string("\x06\x01\x00\x00\x00\x24", 6) + kId + "\x0B";
    // The parts add up to 17 + 6 + 36 + 1 = 60. The literals are given explicit lengths because
    // their zero bytes would otherwise end the string early.
    EXPECT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.substr(0, 9), std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 9));
    // A crash drops whatever was not synced, so the content must have been made durable by the
    // constructor.
    files.SimulateCrash();
    EXPECT_EQ(files.DurableContent(kPath), expected) << "written durably";
}

TEST_F(InstallationIdTest, AnyStoredStringIsReturnedAsItIs) {
    // An empty stored string is a valid identifier, not a missing one, and neither spaces nor
    // letter case are tidied.
    for (const std::string& stored : {std::string(), std::string(" Not-A-UUID ")}) {
        Put(pulley::EncodeNrbfStringRoot(stored));
        made = 0;
        EXPECT_EQ(Make().GetInstallationId(), stored);
        EXPECT_EQ(made, 0) << "no regeneration";
        EXPECT_EQ(files.ReadFile(kPath), pulley::EncodeNrbfStringRoot(stored)) << "untouched";
    }
}

TEST_F(InstallationIdTest, DeletingTheFileGivesTheNextLaunchANewIdentifier) {
    Make("first");
    files.Remove(kPath);
    EXPECT_EQ(Make("second").GetInstallationId(), "second");
}

TEST_F(InstallationIdTest, GetInstallationIdNeverTouchesTheFile) {
    const InstallationIdProvider provider = Make();
    // The file goes after construction, so the answer can only come from memory, and asking must
    // not write it again.
    files.Remove(kPath);
    EXPECT_EQ(provider.GetInstallationId(), kId);
    EXPECT_FALSE(files.Exists(kPath));
}

TEST_F(InstallationIdTest, ADamagedFileIsKeptAsideAndANewIdentifierIsMade) {
    const std::string good = pulley::EncodeNrbfStringRoot(kId);
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {good.substr(0, 40), "truncated"},
        {std::string(60, '\0'), "zero-filled"},
        {"", "empty"},
        {"0f8fad5b-d9cb-469f-a165-70867728950e", "plain text, not a stream"},
    };
    // Each round after the first finds both the good file and the ".corrupt" one of the round
    // before, so moving aside must also replace an older ".corrupt" file.
    for (const auto& c : cases) {
        Put(c.bytes);
        // Cleared so that the count of one error covers this case alone.
        log.Clear();
        EXPECT_EQ(Make("fresh-id").GetInstallationId(), "fresh-id") << c.why;
        EXPECT_EQ(files.ReadFile(kPath + ".corrupt"), c.bytes) << "nothing is lost";
        EXPECT_EQ(files.ReadFile(kPath), pulley::EncodeNrbfStringRoot("fresh-id"));
        // Must stop the test on failure, since the next check reads the first line.
        ASSERT_EQ(log.Count(pulley::LogLevel::Error), 1u) << c.why;
        EXPECT_THAT(log.Lines()[0].text,
                    ::testing::MatchesRegex("Installation id file at /data/game_event_iid.dat "
                                            "cannot be decoded \\(.+\\); moved aside to "
                                            "/data/game_event_iid.dat.corrupt, a new identifier "
                                            "is made"));
    }
}

TEST_F(InstallationIdTest, AFileThatCannotBeWrittenFailsTheConstructor) {
    // Set after the fixture has made the folder, so it is the write of the new file that fails.
    files.SetReadOnly(kFolder, true);
    EXPECT_THROW(Make(), pulley::FileError);
}

TEST_F(InstallationIdTest, ADamagedFileThatCannotBeMovedFailsAndStaysUntouched) {
    Put("garbage");
    files.SetReadOnly(kFolder, true);
    EXPECT_THROW(Make(), pulley::FileError);
    EXPECT_EQ(files.ReadFile(kPath), "garbage");
    // The move comes before the generator call, so a failed move neither makes an identifier nor
    // overwrites the damaged file.
    EXPECT_EQ(made, 0);
}

TEST_F(InstallationIdTest, MakesTheDataFolderWhenMissing) {
    pulley::MemoryFileSystem empty;
    // No generator is given, so the default one runs; the pattern expects a random (version 4)
    // UUID in lower case.
    const InstallationIdProvider provider(pulley::PersistentDataFolder(empty, "/home/u/data"));
    EXPECT_TRUE(std::regex_match(
        provider.GetInstallationId(),
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(empty.ReadFile("/home/u/data/game_event_iid.dat").size(), 60u);
}

TEST(InstallationIdProvider, NamesItsFileInTheDataFolder) {
    // The folder does not exist in this file system: the path is put together from its name alone.
    pulley::MemoryFileSystem files;
    EXPECT_EQ(InstallationIdProvider::InstallationIdFilePath(
                  pulley::PersistentDataFolder(files, "/home/u/.local/share/skyqueue")),
              "/home/u/.local/share/skyqueue/game_event_iid.dat");
}

} // namespace
} // namespace Talvo::Kit::BaseKit
