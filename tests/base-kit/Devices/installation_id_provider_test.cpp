/*
 * Checks how an installation identifier is read from, or made and stored in, a file of the data
 * folder, with an in-memory file system as the disk. The provider does this work while it is
 * constructed: a readable file supplies the identifier, an absent one makes the generator run and
 * its result is stored, and a damaged one is first moved aside. The getter afterwards just returns
 * the value held in memory. A test prepares the file's bytes or a disk fault, constructs a
 * provider to stand for one program start, then looks at the identifier, the files, the
 * generator's call count and the log.
 */
#include "base-kit/Devices/installation_id_provider.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/nrbf_writer.h"
#include "tests/support/out_of_memory_reads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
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

    InstallationIdTest() {
        // The folder is created and synced up front, so that after a simulated crash the durable
        // content depends on the provider's own syncs.
        files.CreateDirectories(kFolder);
        files.SyncDirectory("/");
    }
    // One call stands for one program start. The generator holds its own copy of the id and counts
    // its calls in made, which adds up over several providers until a test resets it.
    InstallationIdProvider Make(std::string id = kId) {
        return InstallationIdProvider(folder, [this, id] {
            ++made;
            return id;
        });
    }
    void Put(const std::string& bytes) {
        auto stream = files.OpenForWrite(kPath);
        stream->Write(bytes);
        stream->Close();
    }
};

TEST_F(InstallationIdTest, TheFirstLaunchStoresAnIdentifierEveryLaterOneReadsIt) {
    const InstallationIdProvider first = Make();
    // The first constructor has already written the file at this point, although no getter was
    // called yet, so this generator stays unused.
    const InstallationIdProvider second = Make("another-id");
    EXPECT_EQ(first.GetInstallationId(), kId);
    EXPECT_EQ(second.GetInstallationId(), kId) << "the second reads the first one's file";
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(InstallationIdTest, TheFileIsTheSixtyByteStringStream) {
    Make();
    const std::string bytes = files.ReadFile(kPath);
    // Header (root id 1, no headers, version 1.0), string record (id 1, 36 bytes), message end.
    const std::string expected =
        std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17) +
        std::string("\x06\x01\x00\x00\x00\x24", 6) + kId + "\x0B";
    // The parts add up to 17 + 6 + 36 + 1 = 60 bytes. The explicit lengths above are needed
    // because the literals contain zero bytes, and a string built without them would end at the
    // first one.
    EXPECT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.substr(0, 9), std::string("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 9));
    files.SimulateCrash();
    EXPECT_EQ(files.DurableContent(kPath), expected) << "written durably";
}

TEST_F(InstallationIdTest, AnyStoredStringIsReturnedAsItIs) {
    // An empty identifier inside a valid stream is accepted as stored, unlike a file of zero
    // bytes, which counts as damaged.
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
    // The identifier was loaded at construction, so removing the file now neither changes the
    // answer nor brings the file back.
    files.Remove(kPath);
    EXPECT_EQ(provider.GetInstallationId(), kId);
    EXPECT_FALSE(files.Exists(kPath));
}

TEST_F(InstallationIdTest, ADamagedFileIsKeptAsideAndANewIdentifierIsMade) {
    const std::string good = pulley::EncodeNrbfStringRoot(kId);
    // Wraps the given records in a header that names root id 1 and a message end, so a case built
    // with it differs from a good file just in the records between.
    const auto stream = [](auto body) {
        pulley::NrbfWriter w;
        w.WriteSerializationHeader(1);
        body(w);
        w.WriteMessageEnd();
        return w.TakeBytes();
    };
    // Each case spoils one property. A good stream has 23 bytes before the identifier, so cutting
    // it at 40 leaves 17 of the 36 characters, while the zero-filled case keeps the right length
    // of 60 and has the wrong content. The 257-byte case is one byte over the bound.
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {good.substr(0, 40), "truncated"},
        {std::string(60, '\0'), "zero-filled"},
        {"", "empty"},
        {"0f8fad5b-d9cb-469f-a165-70867728950e", "plain text, not a stream"},
        {good + "trailing", "bytes after the message end"},
        {good + good, "two streams"},
        {pulley::EncodeNrbfStringRoot(std::string(257, 'a')), "an id of 257 bytes"},
        {pulley::EncodeNrbfStringRoot(std::string(2 << 20, 'a')), "an id of 2 MB"},
        {pulley::EncodeNrbfStringRoot("0f8fad5b\xFF"), "an id that is not UTF-8"},
        {stream([](pulley::NrbfWriter& w) {
             w.WriteObjectString(1, kId);
             // The root before it is valid, so a reader that stopped at the first string would
             // accept this file.
             w.WriteObjectString(2, "second");
         }),
         "a second object"},
        {stream([](pulley::NrbfWriter& w) {
             w.WriteBinaryLibrary(2, "lib");
             w.WriteObjectString(1, kId);
         }),
         "a library record"},
        {stream([](pulley::NrbfWriter& w) {
             pulley::NrbfClassMetadata empty;
             empty.name = "Empty";
             w.WriteClassWithMembersAndTypes(1, empty);
         }),
         "a root that is not a string"},
        {stream([](pulley::NrbfWriter& w) { w.WriteObjectString(3, kId); }),
         "a string that is not the root"},
    };
    for (const auto& c : cases) {
        // From the second case on, a corrupt file from the previous case already exists, so the
        // move has to replace it for the check of its bytes to hold.
        Put(c.bytes);
        log.Clear();
        made = 0;
        EXPECT_EQ(Make("fresh-id").GetInstallationId(), "fresh-id") << c.why;
        EXPECT_EQ(made, 1) << c.why;
        EXPECT_EQ(files.ReadFile(kPath + ".corrupt"), c.bytes) << "nothing is lost: " << c.why;
        EXPECT_EQ(files.ReadFile(kPath), pulley::EncodeNrbfStringRoot("fresh-id"));
        // This has to be an ASSERT, because the next check reads the first log line and there may
        // be none.
        ASSERT_EQ(log.Count(pulley::LogLevel::Error), 1u) << c.why;
        EXPECT_THAT(log.Lines()[0].text,
                    ::testing::MatchesRegex("Installation id file at /data/game_event_iid.dat "
                                            "cannot be decoded \\(.+\\); moved aside to "
                                            "/data/game_event_iid.dat.corrupt, a new identifier "
                                            "is made"));
    }
}

TEST_F(InstallationIdTest, RunningOutOfMemoryWhileReadingIsDamage) {
    Put(pulley::EncodeNrbfStringRoot(kId));
    // The stored bytes are good and just the reading fails. The wrapper works on the same files,
    // so the move aside is visible through the fixture.
    pulley::testing::OutOfMemoryReads starved(files);
    const InstallationIdProvider provider(pulley::PersistentDataFolder(starved, kFolder),
                                          [] { return std::string("fresh-id"); });
    EXPECT_EQ(provider.GetInstallationId(), "fresh-id");
    EXPECT_EQ(files.ReadFile(kPath + ".corrupt"), pulley::EncodeNrbfStringRoot(kId));
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Error, "out of memory"));
}

TEST_F(InstallationIdTest, IdsUpToTheBoundAreReadBack) {
    // 128 characters of two bytes each make 256 bytes, which shows that the bound counts bytes and
    // not characters.
    const std::string twoByteCharacters = [] {
        std::string text;
        for (int i = 0; i < 128; ++i) {
            text += "\xC3\xA9";
        }
        return text;
    }();
    for (const std::string& stored : {std::string(256, 'a'), twoByteCharacters}) {
        ASSERT_EQ(stored.size(), InstallationIdProvider::kMaximumIdBytes);
        Put(pulley::EncodeNrbfStringRoot(stored));
        made = 0;
        EXPECT_EQ(Make().GetInstallationId(), stored);
        EXPECT_EQ(made, 0);
        EXPECT_FALSE(files.Exists(kPath + ".corrupt"));
    }
}

TEST_F(InstallationIdTest, AnIdThatCannotBeStoredIsUsedForTheRunAndStoredAtALaterStart) {
    // The numbers given to FailOperation select a step by its position in the provider's sequence
    // of file operations. When that order changes, these numbers have to change with it, or a case
    // tests another step than its text says.
    const struct {
        std::function<void(pulley::MemoryFileSystem&)> fault;
        const char* why;
    } cases[] = {
        {[](pulley::MemoryFileSystem& f) { f.CreateDirectories(kPath + ".tmp"); },
         "a folder in the way of the temporary file"},
        {[](pulley::MemoryFileSystem& f) { f.SetFull(true); }, "a full disk"},
        {[](pulley::MemoryFileSystem& f) { f.SetReadOnly(kFolder, true); }, "a read-only folder"},
        {[](pulley::MemoryFileSystem& f) { f.FailOperation(2); }, "the write failing"},
        {[](pulley::MemoryFileSystem& f) { f.FailOperation(3); }, "the file's sync failing"},
        {[](pulley::MemoryFileSystem& f) { f.FailOperation(5); }, "the rename failing"},
    };
    for (const auto& c : cases) {
        // A new disk for every case keeps the fault and leftovers of one from reaching the next.
        pulley::MemoryFileSystem disk;
        disk.CreateDirectories(kFolder);
        disk.SyncDirectory("/");
        const pulley::PersistentDataFolder data(disk, kFolder);
        // The fault is set after the folder exists and before the provider is constructed, so it
        // strikes the provider's own operations.
        c.fault(disk);
        log.Clear();
        const InstallationIdProvider provider(data, [] { return std::string("run-id"); });
        EXPECT_EQ(provider.GetInstallationId(), "run-id") << c.why;
        ASSERT_EQ(log.Count(pulley::LogLevel::Warning), 1u) << c.why;
        EXPECT_THAT(log.Lines()[0].text,
                    ::testing::MatchesRegex("Installation id file at /data/game_event_iid.dat "
                                            "cannot be written \\(.+\\); the new identifier is "
                                            "used for this run, the next start tries again"))
            << c.why;
        EXPECT_EQ(log.Count(pulley::LogLevel::Error), 0u) << c.why;

        // The next start, on a disk that works again.
        disk.CancelFailure();
        disk.SetFull(false);
        disk.SetReadOnly(kFolder, false);
        // The first case put a folder at this path. It would block the temporary file again, so it
        // is removed before the next start.
        if (disk.IsDirectory(kPath + ".tmp")) {
            disk.Remove(kPath + ".tmp");
        }
        const InstallationIdProvider later(data, [] { return std::string("later-id"); });
        // Getting later-id and not run-id shows that the failed start left no identifier behind
        // for this one to read. The two runs therefore have different identifiers.
        EXPECT_EQ(later.GetInstallationId(), "later-id") << c.why;
        EXPECT_EQ(disk.ReadFile(kPath), pulley::EncodeNrbfStringRoot("later-id")) << c.why;
    }
}

TEST_F(InstallationIdTest, ADamagedFileThatCannotBeMovedStaysUntouchedAndTheRunGoesOn) {
    Put("garbage");
    // Set after the garbage is written, this stops both the move aside and the storing of a new
    // identifier. The provider then has to leave the damaged bytes alone and go on with an
    // identifier held in memory.
    files.SetReadOnly(kFolder, true);
    EXPECT_EQ(Make("run-id").GetInstallationId(), "run-id");
    EXPECT_EQ(files.ReadFile(kPath), "garbage") << "never written over";
    EXPECT_EQ(made, 1);
    ASSERT_EQ(log.Count(pulley::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(pulley::LogLevel::Warning, "nor moved aside"));
    files.SetReadOnly(kFolder, false);
    EXPECT_EQ(Make("later-id").GetInstallationId(), "later-id");
    EXPECT_EQ(files.ReadFile(kPath + ".corrupt"), "garbage") << "moved at the next start";
}

TEST_F(InstallationIdTest, MakesTheDataFolderWhenMissing) {
    pulley::MemoryFileSystem empty;
    const InstallationIdProvider provider(pulley::PersistentDataFolder(empty, "/home/u/data"));
    // No generator is passed, so this checks the built-in one. The pattern is that of a random
    // UUID of version 4: the third group starts with 4 and the fourth with 8, 9, a or b, in lower
    // case.
    EXPECT_TRUE(std::regex_match(
        provider.GetInstallationId(),
        std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    // The 36 characters of the identifier plus 24 bytes of stream around them give 60, so the
    // folder was created and the whole file written.
    EXPECT_EQ(empty.ReadFile("/home/u/data/game_event_iid.dat").size(), 60u);
}

TEST(InstallationIdProvider, NamesItsFileInTheDataFolder) {
    pulley::MemoryFileSystem files;
    // The path is computed from the folder alone; nothing was created in this file system and no
    // provider exists.
    EXPECT_EQ(InstallationIdProvider::InstallationIdFilePath(
                  pulley::PersistentDataFolder(files, "/home/u/.local/share/skyqueue")),
              "/home/u/.local/share/skyqueue/game_event_iid.dat");
}

} // namespace
} // namespace Talvo::Kit::BaseKit
