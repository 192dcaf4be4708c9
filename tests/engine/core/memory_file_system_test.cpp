/*
 * Checks an in-memory file system against the behaviour of a POSIX disk, in three groups: ordinary
 * reads, writes and renames, what is left after a simulated crash, and failures forced on purpose.
 * The tests build a small tree on a fresh MemoryFileSystem, mostly through the Write helper, then
 * read it back by absolute path. For the crash tests the file system has a visible state and a
 * durable one: syncing a stream saves the file's bytes, syncing a folder saves its entries, and
 * SimulateCrash falls back to what was saved. FileError carries errno codes for disk failures,
 * while misuse such as a relative path or a closed stream raises standard logic exceptions.
 */
#include "engine/core/memory_file_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace pulley {
namespace {

// Makes three calls on the file system and its stream, or four with sync. The sync covers the
// file's bytes and not its name in the folder, so a test that wants the file to outlive a crash
// must also call SyncDirectory on the parent.
void Write(FileSystem& fs, const std::filesystem::path& path, std::string_view bytes, bool sync) {
    auto stream = fs.OpenForWrite(path);
    stream->Write(bytes);
    if (sync) {
        stream->Sync();
    }
    stream->Close();
}

// The errno a call fails with; 0 when it does not throw FileError.
template <class Call>
int ErrorOf(Call call) {
    // Catches FileError and nothing else, so a std::logic_error or std::invalid_argument leaves
    // the helper and fails the test instead of passing for an errno.
    try {
        call();
    } catch (const FileError& error) {
        return error.Code().value();
    }
    return 0;
}

TEST(MemoryFileSystem, StartsWithAnEmptyRootFolder) {
    MemoryFileSystem fs;
    EXPECT_TRUE(fs.Exists("/"));
    EXPECT_TRUE(fs.IsDirectory("/"));
    EXPECT_TRUE(fs.List("/").empty());
}

TEST(MemoryFileSystem, ReadsBackWhatWasWritten) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/saves/slot");
    {
        auto stream = fs.OpenForWrite("/saves/slot/a.json");
        stream->Write("hello ");
        // The length 6 is spelled out because a view made from the bare literal would stop at the
        // zero byte and write just "wor". With the 6 bytes of "hello " before it the file holds
        // 12, the length given again in the comparison.
        stream->Write(std::string_view("wor\0ld", 6));
        stream->Close();
    }
    EXPECT_EQ(fs.ReadFile("/saves/slot/a.json"), std::string("hello wor\0ld", 12));
    EXPECT_TRUE(fs.Exists("/saves/slot/a.json"));
    EXPECT_FALSE(fs.IsDirectory("/saves/slot/a.json"));
    EXPECT_TRUE(fs.IsDirectory("/saves/slot"));
    // Paths are normalised lexically.
    EXPECT_EQ(fs.ReadFile("/saves/./slot//a.json"), std::string("hello wor\0ld", 12));
    EXPECT_TRUE(fs.IsDirectory("/saves/slot/"));
}

TEST(MemoryFileSystem, OpenForWriteTruncates) {
    MemoryFileSystem fs;
    // The old text is longer than the new one on purpose: without truncation the second write
    // would leave "newg old content".
    Write(fs, "/f", "long old content", false);
    Write(fs, "/f", "new", false);
    EXPECT_EQ(fs.ReadFile("/f"), "new");
}

TEST(MemoryFileSystem, ReadStreamReadsInChunksAndReturnsZeroAtTheEnd) {
    MemoryFileSystem fs;
    Write(fs, "/f", "abcdefg", false);
    auto stream = fs.OpenForRead("/f");
    // Seven bytes through a three-byte buffer give reads of 3, 3, 1 and then 0. After the short
    // read just buffer[0] is compared, since the returned count tells how much of the buffer is
    // valid.
    char buffer[3];
    EXPECT_EQ(stream->Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(stream->Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "def");
    EXPECT_EQ(stream->Read(buffer, 3), 1u);
    EXPECT_EQ(buffer[0], 'g');
    EXPECT_EQ(stream->Read(buffer, 3), 0u);
}

TEST(MemoryFileSystem, ListsEntriesSortedAsFullPaths) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/d/sub");
    // The entries are made in the order sub, b, a, so a listing in creation order would not match
    // the sorted one expected.
    Write(fs, "/d/b", "", false);
    Write(fs, "/d/a", "", false);
    const std::vector<std::filesystem::path> expected = {"/d/a", "/d/b", "/d/sub"};
    EXPECT_EQ(fs.List("/d"), expected);
}

TEST(MemoryFileSystem, RenameMovesAndReplaces) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/d");
    Write(fs, "/d/old", "old", false);
    Write(fs, "/d/new", "new", false);
    // The target exists already: its content is replaced and the source name disappears in the
    // same call.
    fs.Rename("/d/new", "/d/old");
    EXPECT_EQ(fs.ReadFile("/d/old"), "new");
    EXPECT_FALSE(fs.Exists("/d/new"));
    // Renaming a folder takes its content along, so the file is found under the new prefix without
    // being touched itself.
    fs.Rename("/d", "/e");
    EXPECT_EQ(fs.ReadFile("/e/old"), "new");
}

TEST(MemoryFileSystem, RemoveReportsWhetherSomethingWasThere) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/d/empty");
    Write(fs, "/d/f", "x", false);
    EXPECT_TRUE(fs.Remove("/d/f"));
    EXPECT_FALSE(fs.Exists("/d/f"));
    EXPECT_FALSE(fs.Remove("/d/f"));
    // A missing parent folder is also reported as false and not as an error, unlike opening a file
    // there, which fails with ENOENT.
    EXPECT_FALSE(fs.Remove("/nowhere/f"));
    EXPECT_TRUE(fs.Remove("/d/empty"));
    EXPECT_FALSE(fs.IsDirectory("/d/empty"));
}

// One failing call with the errno it must produce. The name is printed with a failed check,
// because the cases share the same lines of the loop.
struct ErrorCase {
    const char* name;
    std::function<void(MemoryFileSystem&)> call;
    int expected;
};

TEST(MemoryFileSystem, FailsLikePosix) {
    // The paths refer to the tree the loop builds: /d with the folder sub and the file f, and an
    // empty /e. So renaming /e to /d meets a folder with two entries and gives ENOTEMPTY, while /d
    // to /d/sub/d would put a folder below itself and gives EINVAL.
    const std::vector<ErrorCase> cases = {
        {"read missing", [](auto& fs) { fs.ReadFile("/missing"); }, ENOENT},
        {"read folder", [](auto& fs) { fs.ReadFile("/d"); }, EISDIR},
        {"read below a file", [](auto& fs) { fs.ReadFile("/d/f/x"); }, ENOTDIR},
        {"open for reading missing", [](auto& fs) { fs.OpenForRead("/missing"); }, ENOENT},
        {"create in missing folder", [](auto& fs) { fs.OpenForWrite("/missing/f"); }, ENOENT},
        {"open folder for writing", [](auto& fs) { fs.OpenForWrite("/d"); }, EISDIR},
        {"rename missing", [](auto& fs) { fs.Rename("/missing", "/x"); }, ENOENT},
        {"rename into missing folder", [](auto& fs) { fs.Rename("/d/f", "/missing/f"); }, ENOENT},
        {"rename file over folder", [](auto& fs) { fs.Rename("/d/f", "/d/sub"); }, EISDIR},
        {"rename folder over file", [](auto& fs) { fs.Rename("/d/sub", "/d/f"); }, ENOTDIR},
        {"rename folder into itself", [](auto& fs) { fs.Rename("/d", "/d/sub/d"); }, EINVAL},
        {"rename over full folder", [](auto& fs) { fs.Rename("/e", "/d"); }, ENOTEMPTY},
        {"remove full folder", [](auto& fs) { fs.Remove("/d"); }, ENOTEMPTY},
        {"create folders over a file", [](auto& fs) { fs.CreateDirectories("/d/f/x"); }, EEXIST},
        {"sync missing folder", [](auto& fs) { fs.SyncDirectory("/missing"); }, ENOENT},
        {"sync a file as folder", [](auto& fs) { fs.SyncDirectory("/d/f"); }, ENOTDIR},
        {"list missing", [](auto& fs) { fs.List("/missing"); }, ENOENT},
    };
    for (const ErrorCase& c : cases) {
        // A new tree for each case keeps one call from influencing the next, and lets the checks
        // after the call show that the failure left /d/f and /d/sub as they were.
        MemoryFileSystem fs;
        fs.CreateDirectories("/d/sub");
        fs.CreateDirectories("/e");
        Write(fs, "/d/f", "x", false);
        EXPECT_EQ(ErrorOf([&] { c.call(fs); }), c.expected) << c.name;
        // Nothing changed.
        EXPECT_EQ(fs.ReadFile("/d/f"), "x") << c.name;
        EXPECT_TRUE(fs.IsDirectory("/d/sub")) << c.name;
    }
}

TEST(MemoryFileSystem, ErrorMessagesNameTheOperationPathAndReason) {
    MemoryFileSystem fs;
    try {
        fs.OpenForWrite("/missing/f");
        // FAIL is needed because a call that throws nothing would skip the checks in the handler.
        // It also returns from the test, so the rename below is then not tried.
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot write '/missing/f': No such file or directory");
        EXPECT_TRUE(error.IsNotFound());
        EXPECT_EQ(error.Operation(), "write");
        EXPECT_EQ(error.Path(), "/missing/f");
    }
    try {
        // A rename has two paths: the message quotes both, and Target gives the second.
        fs.Rename("/a/b.tmp", "/a/b");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot rename '/a/b.tmp' to '/a/b': No such file or directory");
        EXPECT_EQ(error.Target(), "/a/b");
    }
}

TEST(MemoryFileSystem, RejectsRelativePaths) {
    MemoryFileSystem fs;
    // A relative path is a mistake of the caller and not a disk failure, hence
    // std::invalid_argument, which ErrorOf would not turn into an errno.
    EXPECT_THROW(fs.Exists("relative/f"), std::invalid_argument);
}

// Durability: what survives SimulateCrash.

TEST(MemoryFileSystem, CrashLosesAFileWhoseFolderWasNotSynced) {
    MemoryFileSystem fs;
    // Syncing the stream saves the bytes, but the root folder was never synced with the new name
    // in it, so after the crash nothing leads to them.
    Write(fs, "/f", "synced bytes", /*sync=*/true);
    fs.SimulateCrash();
    EXPECT_FALSE(fs.Exists("/f"));
}

TEST(MemoryFileSystem, CrashKeepsTheEntryButNotUnsyncedBytes) {
    MemoryFileSystem fs;
    Write(fs, "/f", "never synced", /*sync=*/false);
    fs.SyncDirectory("/");
    fs.SimulateCrash();
    // The name was made durable when the file was still empty (created, nothing synced).
    EXPECT_EQ(fs.ReadFile("/f"), "");
}

TEST(MemoryFileSystem, CrashKeepsSyncedBytesInASyncedFolder) {
    MemoryFileSystem fs;
    Write(fs, "/f", "kept", /*sync=*/true);
    fs.SyncDirectory("/");
    {
        auto stream = fs.OpenForWrite("/f"); // truncation, not synced
        stream->Write("lost");
        stream->Close();
    }
    // DurableContent shows before the crash what would be left after it: the visible file already
    // holds "lost", the saved bytes are still "kept".
    EXPECT_EQ(fs.DurableContent("/f"), "kept");
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile("/f"), "kept");
}

TEST(MemoryFileSystem, CrashUndoesRenamesAndRemovalsUntilTheFolderIsSynced) {
    MemoryFileSystem fs;
    Write(fs, "/a", "A", true);
    Write(fs, "/b", "B", true);
    fs.SyncDirectory("/");
    // The rename is visible at once, but the last synced state of "/" still lists both names, so
    // the crash brings back /a with "A" and /b with "B".
    fs.Rename("/a", "/b");
    EXPECT_EQ(fs.ReadFile("/b"), "A");
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile("/a"), "A");
    EXPECT_EQ(fs.ReadFile("/b"), "B");

    // Starts from the restored pair. Rename and removal together leave neither name visible, and
    // the crash undoes both steps; the next rename relies on /a being back too.
    fs.Rename("/a", "/b");
    fs.Remove("/b");
    fs.SimulateCrash();
    EXPECT_EQ(fs.ReadFile("/b"), "B");

    fs.Rename("/a", "/b");
    // With the folder synced after the rename, the new state is the one the crash falls back to,
    // and /a stays gone.
    fs.SyncDirectory("/");
    fs.SimulateCrash();
    EXPECT_FALSE(fs.Exists("/a"));
    EXPECT_EQ(fs.ReadFile("/b"), "A");
}

TEST(MemoryFileSystem, CrashLosesFoldersWhoseParentWasNotSynced) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/a/b");
    fs.SyncDirectory("/a"); // "/a/b" is recorded in "/a", but "/a" itself is not in "/"
    fs.SimulateCrash();
    EXPECT_FALSE(fs.Exists("/a"));

    // The crash took both folders, so they are made again. This time "/" is synced to record a,
    // and "/a" to record b; a chain of folders needs each parent synced.
    fs.CreateDirectories("/a/b");
    fs.SyncDirectory("/");
    fs.SyncDirectory("/a");
    fs.SimulateCrash();
    EXPECT_TRUE(fs.IsDirectory("/a/b"));
}

TEST(MemoryFileSystem, StreamsOpenedBeforeACrashAreDead) {
    MemoryFileSystem fs;
    auto writer = fs.OpenForWrite("/f");
    // The synced folder keeps the name /f through the crash, yet the writer opened before it is
    // refused with a std::logic_error.
    fs.SyncDirectory("/");
    fs.SimulateCrash();
    EXPECT_THROW(writer->Write("x"), std::logic_error);
    EXPECT_THROW(writer->Close(), std::logic_error);
}

TEST(MemoryFileSystem, ClosedStreamsRefuseMoreWork) {
    MemoryFileSystem fs;
    auto writer = fs.OpenForWrite("/f");
    writer->Close();
    EXPECT_THROW(writer->Write("x"), std::logic_error);
    EXPECT_THROW(writer->Sync(), std::logic_error);
    EXPECT_THROW(writer->Close(), std::logic_error);
}

TEST(MemoryFileSystem, StreamsOutliveTheFileSystemObject) {
    // Both streams still reach the file's bytes once the object that opened them is gone.
    std::unique_ptr<WriteStream> writer;
    std::unique_ptr<ReadStream> reader;
    {
        MemoryFileSystem fs;
        writer = fs.OpenForWrite("/f");
        writer->Write("written before, ");
        // The reader is opened between the two writes and still returns the later bytes, so it
        // follows the live content and not a copy taken at opening.
        reader = fs.OpenForRead("/f");
    }
    writer->Write("still fine");
    writer->Sync();
    writer->Close();
    std::string read;
    char buffer[8];
    // The 26 bytes arrive as 8, 8, 8 and 2; the following 0 ends the loop.
    while (const std::size_t count = reader->Read(buffer, sizeof buffer)) {
        read.append(buffer, count);
    }
    EXPECT_EQ(read, "written before, still fine");
    EXPECT_THROW(writer->Write("x"), std::logic_error) << "a closed stream still refuses work";
}

// Fault injection.

TEST(MemoryFileSystem, CountsEveryCallAsOneOperation) {
    MemoryFileSystem fs;
    // Counts from a starting value, so the test does not depend on the counter being zero at
    // first. Four calls in Write plus Exists, ReadFile and Remove make 7.
    const std::size_t start = fs.OperationCount();
    Write(fs, "/f", "x", true); // open, write, sync, close
    fs.Exists("/f");
    fs.ReadFile("/f");
    fs.Remove("/missing"); // a call that finds nothing still counts
    EXPECT_EQ(fs.OperationCount() - start, 7u);
}

TEST(MemoryFileSystem, FailedOperationThrowsAndHasNoEffect) {
    MemoryFileSystem fs;
    Write(fs, "/f", "old", false);
    auto stream = fs.OpenForWrite("/g");
    // The number counts from the moment of arming: the calls made before it, such as opening /g,
    // do not matter.
    fs.FailOperation(2); // the first Write succeeds, the second fails
    stream->Write("a");
    try {
        stream->Write("b");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot write '/g': Input/output error");
    }
    stream->Write("c"); // the failure was used up
    stream->Close();
    EXPECT_EQ(fs.ReadFile("/g"), "ac");

    // The second argument picks the errno; without it the failure is EIO, as the other calls here
    // show.
    fs.FailOperation(1, ENOSPC);
    EXPECT_EQ(ErrorOf([&] { fs.Rename("/f", "/h"); }), ENOSPC);
    EXPECT_EQ(fs.ReadFile("/f"), "old");
    EXPECT_FALSE(fs.Exists("/h"));

    // CreateDirectories is one operation however many folders it makes, so its failure leaves not
    // even the first level behind.
    fs.FailOperation(1);
    EXPECT_EQ(ErrorOf([&] { fs.CreateDirectories("/x/y"); }), EIO);
    EXPECT_FALSE(fs.Exists("/x"));
}

TEST(MemoryFileSystem, CancelFailureAndZeroAreHandled) {
    MemoryFileSystem fs;
    // Counting starts at 1 for the very next call, so 0 names no operation and is refused.
    EXPECT_THROW(fs.FailOperation(0), std::invalid_argument);
    fs.FailOperation(1);
    fs.CancelFailure();
    EXPECT_NO_THROW(fs.List("/"));
}

TEST(MemoryFileSystem, ReadOnlyFileRefusesWritingRenamingAndRemoving) {
    MemoryFileSystem fs;
    Write(fs, "/f", "precious", false);
    Write(fs, "/other", "other", false);
    fs.SetReadOnly("/f", true);
    EXPECT_EQ(ErrorOf([&] { fs.OpenForWrite("/f"); }), EACCES);
    // A read-only file can be neither the target of a rename nor, in the next check, its source.
    EXPECT_EQ(ErrorOf([&] { fs.Rename("/other", "/f"); }), EACCES);
    EXPECT_EQ(ErrorOf([&] { fs.Rename("/f", "/moved"); }), EACCES);
    EXPECT_EQ(ErrorOf([&] { fs.Remove("/f"); }), EACCES);
    EXPECT_EQ(fs.ReadFile("/f"), "precious");
    try {
        fs.Remove("/f");
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot remove '/f': Permission denied");
    }
    fs.SetReadOnly("/f", false);
    EXPECT_TRUE(fs.Remove("/f"));
}

TEST(MemoryFileSystem, ReadOnlyFolderRefusesNewEntriesButNotWritesToExistingFiles) {
    MemoryFileSystem fs;
    fs.CreateDirectories("/d");
    Write(fs, "/d/existing", "a", false);
    fs.SetReadOnly("/d", true);
    EXPECT_EQ(ErrorOf([&] { fs.OpenForWrite("/d/new"); }), EACCES);
    EXPECT_EQ(ErrorOf([&] { fs.CreateDirectories("/d/sub"); }), EACCES);
    EXPECT_EQ(ErrorOf([&] { fs.Remove("/d/existing"); }), EACCES);
    // Reopening an existing file changes its bytes and not the folder's entries, so the read-only
    // folder does not stand in the way.
    Write(fs, "/d/existing", "b", false);
    EXPECT_EQ(fs.ReadFile("/d/existing"), "b");
}

TEST(MemoryFileSystem, FullDiskFailsWritesWithoutWritingAnything) {
    MemoryFileSystem fs;
    auto stream = fs.OpenForWrite("/f");
    stream->Write("kept");
    fs.SetFull(true);
    try {
        stream->Write("more");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "cannot write '/f': No space left on device");
    }
    // An empty write needs no space and succeeds even while the disk is full.
    EXPECT_NO_THROW(stream->Write(""));
    fs.SetFull(false);
    stream->Close();
    EXPECT_EQ(fs.ReadFile("/f"), "kept");
}

} // namespace
} // namespace pulley
