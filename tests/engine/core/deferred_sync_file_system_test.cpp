/*
 * Checks a file system wrapper under which a replaced file is visible at once, while the folder
 * sync that makes it durable is put off. Replacing a file through the wrapper marks its folder;
 * SyncMarkedFolders, or the end of the wrapper's life, syncs what is marked on the in-memory disk
 * below. The tests compare what the wrapper reads with what the disk would still hold after a
 * crash.
 */
#include "engine/core/deferred_sync_file_system.h"
#include "engine/core/files.h"
#include "engine/core/forwarding_file_system.h"
#include "engine/core/log.h"
#include "engine/core/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace pulley {
namespace {

// SetUp writes straight to the disk, so the old contents are already durable and a wrapper made in
// a test starts with no folder marked.
struct DeferredSyncFileSystemTest : ::testing::Test {
    MemoryFileSystem disk;

    void SetUp() override {
        disk.CreateDirectories("/data");
        disk.SyncDirectory("/");
        ReplaceFileAtomically(disk, "/data/a", "old a", OldVersion::Kept);
        ReplaceFileAtomically(disk, "/data/b", "old b", OldVersion::Kept);
    }
};

TEST_F(DeferredSyncFileSystemTest, ReplacementsBecomeDurableWhenTheMarkedFoldersAreSynced) {
    DeferredSyncFileSystem files(disk);
    ReplaceFileAtomically(files, "/data/a", "new a", OldVersion::Kept);
    ReplaceFileAtomically(files, "/data/b", "new b", OldVersion::Kept);
    EXPECT_EQ(files.ReadFile("/data/a"), "new a") << "replaced when the call returns";
    EXPECT_EQ(disk.DurableContent("/data/a"), "old a") << "whole, and old until the folder sync";
    // Marks are kept per folder, so two files replaced in /data leave one mark.
    EXPECT_EQ(files.MarkedCount(), 1u);

    // The result is the number of folders that could not be synced, hence 0 here and 1 when a
    // failure is injected.
    EXPECT_EQ(files.SyncMarkedFolders(), 0u);
    EXPECT_EQ(files.MarkedCount(), 0u);
    disk.SimulateCrash();
    EXPECT_EQ(disk.ReadFile("/data/a"), "new a");
    EXPECT_EQ(disk.ReadFile("/data/b"), "new b");
}

TEST_F(DeferredSyncFileSystemTest, AFolderIsSyncedOnceForEveryFileReplacedInIt) {
    // Cost of the same two replacements without the wrapper, where /data is synced once for each
    // file.
    std::size_t direct = 0;
    {
        const std::size_t before = disk.OperationCount();
        ReplaceFileAtomically(disk, "/data/a", "1", OldVersion::Kept);
        ReplaceFileAtomically(disk, "/data/b", "1", OldVersion::Kept);
        direct = disk.OperationCount() - before;
    }
    DeferredSyncFileSystem files(disk);
    const std::size_t before = disk.OperationCount();
    ReplaceFileAtomically(files, "/data/a", "2", OldVersion::Kept);
    ReplaceFileAtomically(files, "/data/b", "2", OldVersion::Kept);
    files.SyncMarkedFolders();
    EXPECT_EQ(disk.OperationCount() - before, direct - 1) << "one folder sync instead of two";
}

/// The folder syncs and in-place rewrites that reach the file system below, in order.
struct CallOrder final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    // Both kinds of call go into one list because the test depends on how they interleave. Each is
    // recorded before it is forwarded.
    std::vector<std::string> calls;
    void SyncDirectory(const std::filesystem::path& path) override {
        calls.push_back("sync " + path.string());
        ForwardingFileSystem::SyncDirectory(path);
    }
    std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) override {
        calls.push_back("rewrite " + path.string());
        return ForwardingFileSystem::OpenForRewrite(path);
    }
};

TEST_F(DeferredSyncFileSystemTest, ASecondSaveOfAFileInAFrameSyncsTheFolderBeforeItRewritesTheOld) {
    // On a real disk the rewrite's bytes can land before the folder's swap does; a power cut
    // would then bring the target back as a mix of two versions.
    CallOrder order(disk);
    // The recorder sits below the wrapper, so it sees the syncs that are really carried out and
    // not the ones put off.
    DeferredSyncFileSystem files(order);
    ReplaceFileAtomically(files, "/data/a", "1", OldVersion::Kept);
    ReplaceFileAtomically(files, "/data/b", "1", OldVersion::Kept);
    // After the first save, a.tmp holds the version that a crash would still bring back as
    // /data/a. It may be overwritten only once the sync of /data has made "1" the durable content.
    ReplaceFileAtomically(files, "/data/a", "2", OldVersion::Kept);
    EXPECT_EQ(order.calls, (std::vector<std::string>{"rewrite /data/a.tmp", "rewrite /data/b.tmp",
                                                     "sync /data", "rewrite /data/a.tmp"}))
        << "another file of the folder costs no sync; the same file's old version does";
    // That one sync covered the first saves of both a and b. The swap to "2" came after it and is
    // not yet durable, so the crash undoes it.
    disk.SimulateCrash();
    EXPECT_EQ(disk.ReadFile("/data/a"), "1") << "the first save of the frame stands";
    EXPECT_EQ(disk.ReadFile("/data/b"), "1");
}

TEST_F(DeferredSyncFileSystemTest, ACrashBeforeTheSyncBringsBackTheOldFilesWhole) {
    disk.CreateDirectories("/data/sub");
    // Makes the folder sub itself durable, so that c is missing after the crash because /data/sub
    // was not synced, not because its folder was lost.
    disk.SyncDirectory("/data");
    DeferredSyncFileSystem files(disk);
    ReplaceFileAtomically(files, "/data/a", "new a", OldVersion::Kept);
    ReplaceFileAtomically(files, "/data/sub/c", "new c", OldVersion::Kept);
    disk.SimulateCrash();
    // A file with a durable earlier version returns to it; c never had one, so it is absent rather
    // than partly written.
    EXPECT_EQ(disk.ReadFile("/data/a"), "old a");
    EXPECT_FALSE(disk.Exists("/data/sub/c"));
}

TEST_F(DeferredSyncFileSystemTest, AFailingSyncWarnsOnceAndIsTriedAgainUntilItWorks) {
    DeferredSyncFileSystem files(disk);
    ReplaceFileAtomically(files, "/data/a", "new a", OldVersion::Kept);
    ScopedLogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        // Armed again in each round, since one call fails a single operation, here the folder
        // sync. The folder stays marked after a failure, which is why each round tries it again
        // and returns 1.
        disk.FailOperation(1);
        EXPECT_EQ(files.SyncMarkedFolders(), 1u) << frame;
    }
    // Three failed rounds give one warning, so a lasting fault does not fill the log frame after
    // frame.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_NE(log.Lines()[0].text.find("Folder /data cannot be synced"), std::string::npos)
        << log.Lines()[0].text;
    EXPECT_EQ(disk.DurableContent("/data/a"), "old a");

    // No failure is armed now, so the folder that was still marked is synced and "new a" becomes
    // durable without being written again.
    EXPECT_EQ(files.SyncMarkedFolders(), 0u);
    EXPECT_EQ(disk.DurableContent("/data/a"), "new a");
    // Working again: the next failure is reported again.
    ReplaceFileAtomically(files, "/data/b", "new b", OldVersion::Kept);
    disk.FailOperation(1);
    files.SyncMarkedFolders();
    // The log still holds the first warning, so the total of 2 means that one more was added after
    // the sync had worked.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(DeferredSyncFileSystemTest, WhatIsStillMarkedIsSyncedWhenItGoes) {
    {
        // The inner scope ends the wrapper's life before the check. Nothing calls
        // SyncMarkedFolders here, so the sync has to come from its destructor, while the disk it
        // refers to still exists.
        DeferredSyncFileSystem files(disk);
        ReplaceFileAtomically(files, "/data/a", "new a", OldVersion::Kept);
    }
    EXPECT_EQ(disk.DurableContent("/data/a"), "new a");
}

} // namespace
} // namespace pulley
