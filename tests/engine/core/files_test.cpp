#include "engine/core/files.h"
#include "engine/core/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace pulley {
namespace {

const std::filesystem::path kFolder = "/data";
const std::filesystem::path kTarget = "/data/save.json";
// Spelled out, not built with TemporaryPathFor, so the tests would notice if the naming changed.
const std::filesystem::path kTemporary = "/data/save.json.tmp";

// A file system holding `oldContent` at kTarget, durably (unless it is nullopt: no target).
void Prepare(MemoryFileSystem& fs, const std::optional<std::string>& oldContent) {
    fs.CreateDirectories(kFolder);
    // A folder's entry in its parent needs a sync of its own; this one makes kFolder outlast
    // SimulateCrash.
    fs.SyncDirectory("/");
    if (oldContent) {
        auto stream = fs.OpenForWrite(kTarget);
        stream->Write(*oldContent);
        stream->Sync();
        stream->Close();
    }
    // The stream's Sync covers the file's bytes, this one its name in the folder. Tests that crash
    // later rely on both to get "old" back.
    fs.SyncDirectory(kFolder);
}

TEST(ReadTextFile, ReadsAFileAndTellsAMissingOne) {
    MemoryFileSystem fs;
    Prepare(fs, "{\"level\":3}");
    EXPECT_EQ(ReadTextFile(fs, kTarget), "{\"level\":3}");
    EXPECT_EQ(ReadTextFile(fs, "/data/other.json"), std::nullopt);
    // A missing parent folder counts as a missing file too, giving nullopt and no exception.
    EXPECT_EQ(ReadTextFile(fs, "/nowhere/other.json"), std::nullopt);
}

TEST(ReadTextFile, ThrowsWhenThePresentFileCannotBeRead) {
    MemoryFileSystem fs;
    Prepare(fs, "x");
    EXPECT_THROW(ReadTextFile(fs, kFolder), FileError); // a folder
    // Counting starts at this call, not at the first operation of `fs`, so 1 means the next
    // operation whatever Prepare has used up.
    fs.FailOperation(1);
    EXPECT_THROW(ReadTextFile(fs, kTarget), FileError);
}

TEST(WriteTextFile, WritesWithoutMakingItDurable) {
    MemoryFileSystem fs;
    Prepare(fs, std::nullopt);
    WriteTextFile(fs, kTarget, "plain");
    // Visible at once, yet gone after the crash below, because nothing was synced. Data that must
    // survive belongs in ReplaceFileAtomically.
    EXPECT_EQ(fs.ReadFile(kTarget), "plain");
    fs.SimulateCrash();
    EXPECT_FALSE(fs.Exists(kTarget));
}

TEST(FileExists, IsTrueForFilesOnly) {
    MemoryFileSystem fs;
    Prepare(fs, "x");
    EXPECT_TRUE(FileExists(fs, kTarget));
    EXPECT_FALSE(FileExists(fs, kFolder));
    EXPECT_FALSE(FileExists(fs, "/data/missing"));
}

TEST(DeleteFileDurably, RemovesForGood) {
    MemoryFileSystem fs;
    Prepare(fs, "x");
    EXPECT_TRUE(DeleteFileDurably(fs, kTarget));
    EXPECT_FALSE(DeleteFileDurably(fs, kTarget));
    // If the folder weren't synced after the removal, the crash would bring the durable file from
    // Prepare back.
    fs.SimulateCrash();
    EXPECT_FALSE(fs.Exists(kTarget));
}

TEST(TemporaryPathFor, AppendsTmpToTheName) {
    EXPECT_EQ(TemporaryPathFor("/data/save.json"), "/data/save.json.tmp");
    EXPECT_EQ(TemporaryPathFor("save"), "save.tmp");
}

TEST(ReplaceFileAtomically, ReplacesDurably) {
    MemoryFileSystem fs;
    Prepare(fs, "old");
    ReplaceFileAtomically(fs, kTarget, "new");
    EXPECT_EQ(fs.ReadFile(kTarget), "new");
    EXPECT_FALSE(fs.Exists(kTemporary));
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile(kTarget), "new");
    EXPECT_FALSE(fs.Exists(kTemporary));
}

TEST(ReplaceFileAtomically, CreatesAMissingTargetDurably) {
    MemoryFileSystem fs;
    Prepare(fs, std::nullopt);
    ReplaceFileAtomically(fs, kTarget, "first");
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile(kTarget), "first");
}

TEST(ReplaceFileAtomically, OverwritesAStaleTemporaryFile) {
    MemoryFileSystem fs;
    Prepare(fs, "old");
    auto stale = fs.OpenForWrite(kTemporary);
    // Longer than "new", so leftovers would show in the target if the temporary were reused
    // without being truncated.
    stale->Write("half a save from a crash long ago");
    stale->Close();
    ReplaceFileAtomically(fs, kTarget, "new");
    EXPECT_EQ(fs.ReadFile(kTarget), "new");
    EXPECT_FALSE(fs.Exists(kTemporary));
}

// One replace is, by hand: open the temporary (1), write (2), sync (3), close (4), rename (5),
// sync the folder (6). Failing each in turn must never leave a mixed or partial target, now or
// after a crash.
TEST(ReplaceFileAtomically, SurvivesAFailureAtEveryStep) {
    struct Step {
        // What FileError::Operation() must return. Opening the temporary also reports "write",
        // hence the two equal entries at the start of the table.
        const char* operation;
        bool targetIsNewBeforeCrash; // only once the rename has happened
    };
    const std::vector<Step> steps = {{"write", false}, {"write", false},  {"sync", false},
                                     {"close", false}, {"rename", false}, {"sync folder", true}};
    {
        MemoryFileSystem fs;
        Prepare(fs, "old");
        // Prepare performs operations too, so only the difference belongs to the replace. If the
        // replace gains or loses a step, the assertion stops the test before the table is matched
        // to the wrong steps.
        const std::size_t before = fs.OperationCount();
        ReplaceFileAtomically(fs, kTarget, "new");
        ASSERT_EQ(fs.OperationCount() - before, steps.size());
    }
    for (const std::optional<std::string>& old :
         {std::optional<std::string>("old"), std::optional<std::string>()}) {
        // `k` counts from 1 like FailOperation, the table from 0. With k = 5 the rename fails and
        // the target still reads "old"; with k = 6 it already reads "new", but the crash takes it
        // back to "old".
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "failing operation " << k << ", old target "
                                            << (old ? *old : "missing"));
            MemoryFileSystem fs;
            Prepare(fs, old);
            // Only the k-th operation fails. The removal of the temporary and the reads below come
            // later and work normally.
            fs.FailOperation(k);
            try {
                ReplaceFileAtomically(fs, kTarget, "new");
                ADD_FAILURE() << "no error";
            } catch (const FileError& error) {
                EXPECT_EQ(error.Operation(), steps[k - 1].operation);
            }
            const std::optional<std::string> expectedNow =
                steps[k - 1].targetIsNewBeforeCrash ? std::optional<std::string>("new") : old;
            EXPECT_EQ(ReadTextFile(fs, kTarget), expectedNow);
            // For k up to 5 the failed replace has to remove the temporary itself; for k = 6 the
            // rename has already moved it away.
            EXPECT_FALSE(fs.Exists(kTemporary));
            // Without the folder sync the rename is not durable: the crash brings back the old
            // target whole (or no target), never a partial new one.
            fs.SimulateCrash();
            EXPECT_EQ(ReadTextFile(fs, kTarget), old);
            EXPECT_FALSE(fs.Exists(kTemporary));
        }
    }
}

TEST(ReplaceFileAtomically, KeepsTheOldVersionForTheNextReplacementToWriteOver) {
    MemoryFileSystem fs;
    Prepare(fs, "the first version, the longest");
    ReplaceFileAtomically(fs, kTarget, "second", OldVersion::Kept);
    EXPECT_EQ(fs.ReadFile(kTarget), "second");
    EXPECT_EQ(fs.ReadFile(kTemporary), "the first version, the longest") << "swapped out, kept";
    // The next replacement writes over the kept file: what it leaves of the longer old bytes is
    // cut off.
    ReplaceFileAtomically(fs, kTarget, "3rd", OldVersion::Kept);
    EXPECT_EQ(fs.ReadFile(kTarget), "3rd");
    EXPECT_EQ(fs.ReadFile(kTemporary), "second");
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile(kTarget), "3rd");
}

TEST(ReplaceFileAtomically, KeepingRenamesWhereThereIsNothingToSwap) {
    MemoryFileSystem fs;
    Prepare(fs, std::nullopt);
    ReplaceFileAtomically(fs, kTarget, "first", OldVersion::Kept);
    EXPECT_EQ(fs.ReadFile(kTarget), "first");
    EXPECT_FALSE(fs.Exists(kTemporary)) << "no old version to keep";
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile(kTarget), "first");

    // A folder in the way of the target is never swapped out of its place.
    fs.CreateDirectories("/data/folder");
    EXPECT_THROW(ReplaceFileAtomically(fs, "/data/folder", "x", OldVersion::Kept), FileError);
    EXPECT_TRUE(fs.IsDirectory("/data/folder"));
    EXPECT_FALSE(fs.Exists("/data/folder.tmp"));
}

// A replace that keeps the old version, over a target that has a kept version beside it: open
// the temporary (1), write (2), truncate (3), sync (4), close (5), exchange (6), sync the folder
// (7). Failing each in turn leaves the target whole, old or (after the swap) new, and after a
// crash the old one.
TEST(ReplaceFileAtomically, KeepingTheOldVersionSurvivesAFailureAtEveryStep) {
    const std::vector<const char*> steps = {"write", "write",    "truncate",   "sync",
                                            "close", "exchange", "sync folder"};
    const auto prepare = [](MemoryFileSystem& fs) {
        Prepare(fs, "older");
        ReplaceFileAtomically(fs, kTarget, "old", OldVersion::Kept);
    };
    {
        MemoryFileSystem fs;
        prepare(fs);
        const std::size_t before = fs.OperationCount();
        ReplaceFileAtomically(fs, kTarget, "new", OldVersion::Kept);
        ASSERT_EQ(fs.OperationCount() - before, steps.size());
    }
    for (std::size_t k = 1; k <= steps.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "failing operation " << k);
        MemoryFileSystem fs;
        prepare(fs);
        fs.FailOperation(k);
        try {
            ReplaceFileAtomically(fs, kTarget, "new", OldVersion::Kept);
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Operation(), steps[k - 1]);
        }
        const bool swapped = k == steps.size();
        EXPECT_EQ(fs.ReadFile(kTarget), swapped ? "new" : "old");
        fs.SimulateCrash();
        EXPECT_EQ(fs.ReadFile(kTarget), "old");
    }
}

TEST(ReplaceFileAtomically, FailsCleanlyOnAReadOnlyTarget) {
    MemoryFileSystem fs;
    Prepare(fs, "old");
    // Writing the temporary doesn't touch the target, so the replace gets as far as the rename
    // before it is refused.
    fs.SetReadOnly(kTarget, true);
    try {
        ReplaceFileAtomically(fs, kTarget, "new");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(),
                     "cannot rename '/data/save.json.tmp' to '/data/save.json': Permission denied");
    }
    EXPECT_EQ(fs.ReadFile(kTarget), "old");
    EXPECT_FALSE(fs.Exists(kTemporary));
}

TEST(ReplaceFileAtomically, FailsCleanlyOnAFullDisk) {
    MemoryFileSystem fs;
    Prepare(fs, "old");
    fs.SetFull(true);
    EXPECT_THROW(ReplaceFileAtomically(fs, kTarget, "new"), FileError);
    EXPECT_EQ(fs.ReadFile(kTarget), "old");
    EXPECT_FALSE(fs.Exists(kTemporary));
}

TEST(ReplaceFileAtomically, ReportsTheFirstFailureWhenCleanupFailsToo) {
    MemoryFileSystem fs;
    Prepare(fs, "old");
    // The temporary can be created (its folder is writable) but then not removed.
    fs.SetReadOnly(kTemporary, true);
    fs.SetFull(true);
    try {
        ReplaceFileAtomically(fs, kTarget, "new");
        FAIL() << "no error";
    } catch (const FileError& error) {
        // The full disk is the cause worth reporting; the error from the failed removal must not
        // take its place.
        EXPECT_EQ(error.Code(), std::errc::no_space_on_device);
    }
    EXPECT_EQ(fs.ReadFile(kTarget), "old");
    EXPECT_TRUE(fs.Exists(kTemporary)); // left behind, harmless: the next replace overwrites it
}

TEST(ReplaceFileAtomically, FailsWhenTheFolderIsMissing) {
    MemoryFileSystem fs;
    try {
        ReplaceFileAtomically(fs, "/missing/save.json", "new");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_TRUE(error.IsNotFound());
        // The error names the temporary, not the requested path, because opening it is the first
        // step.
        EXPECT_EQ(error.Path(), "/missing/save.json.tmp");
    }
}

} // namespace
} // namespace pulley
