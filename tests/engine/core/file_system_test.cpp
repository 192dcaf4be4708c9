/*
 * Runs RealFileSystem, and ReplaceFileAtomically on top of it, against real files in a folder made
 * for the test. Contents mostly go in through the Write helper and come back through ReadFile,
 * while std::filesystem and stat() give a second opinion on sizes and on which file is which. The
 * first tests pin the single operations and the errors they throw. The later ones cover rewriting
 * in place and swapping two files, which a replacement that keeps the old version is built from.
 */
#include "engine/core/file_system.h"
#include "engine/core/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace pulley {
namespace {

// Each test gets a fresh folder under the system temporary folder, removed afterwards.
class RealFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pulley-fs-XXXXXX").string();
        // mkdtemp needs a name ending in six X characters and overwrites them in place, so pattern
        // must be a writable string and holds the created folder's name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    // Leaves path holding exactly bytes, whatever it held before. The parent folder has to exist,
    // since OpenForWrite creates the file but not the folders above it.
    void Write(const std::filesystem::path& path, std::string_view bytes) {
        auto stream = _fs.OpenForWrite(path);
        stream->Write(bytes);
        stream->Sync();
        stream->Close();
    }

    RealFileSystem _fs;
    // TearDown deletes this folder with everything in it, so it must only ever name the one
    // mkdtemp made.
    std::filesystem::path _root;
};

TEST_F(RealFileSystemTest, WritesAndReadsBackBinaryAndLargeFiles) {
    // 3 MiB of a repeating 0..250 pattern, with NUL bytes, spans many read() calls.
    std::string large(3 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        // 251 shares no factor with power-of-two block sizes, so a lost or doubled block shifts
        // the pattern and the comparison sees it: byte 4096 is 80, not 0.
        large[i] = static_cast<char>(i % 251);
    }
    Write(_root / "big.bin", large);
    EXPECT_EQ(_fs.ReadFile(_root / "big.bin"), large);
    // Asks the system for the size, so that a fault shared by the write and read paths cannot
    // hide.
    EXPECT_EQ(std::filesystem::file_size(_root / "big.bin"), large.size());
}

TEST_F(RealFileSystemTest, OpenForWriteTruncates) {
    Write(_root / "f", "a long first version");
    // The second text must be the shorter one: without truncation the file would read "shortg
    // first version".
    Write(_root / "f", "short");
    EXPECT_EQ(_fs.ReadFile(_root / "f"), "short");
}

TEST_F(RealFileSystemTest, ReadStreamReadsToTheEnd) {
    Write(_root / "f", "abcde");
    auto stream = _fs.OpenForRead(_root / "f");
    // Smaller than the five-byte file, so the loop needs at least two reads and must use the
    // returned count, not the buffer size.
    char buffer[4];
    std::string read;
    while (const std::size_t count = stream->Read(buffer, sizeof buffer)) {
        read.append(buffer, count);
    }
    EXPECT_EQ(read, "abcde");
    // Reading again at the end goes on giving 0 and does not throw.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 0u);
}

TEST_F(RealFileSystemTest, TellsFilesFromFolders) {
    Write(_root / "f", "");
    EXPECT_TRUE(_fs.Exists(_root / "f"));
    EXPECT_FALSE(_fs.IsDirectory(_root / "f"));
    EXPECT_TRUE(_fs.IsDirectory(_root));
    EXPECT_FALSE(_fs.Exists(_root / "missing"));
    // The system reports "not a directory" here rather than "not found"; Exists must answer false
    // to both.
    EXPECT_FALSE(_fs.Exists(_root / "f" / "below-a-file"));
}

TEST_F(RealFileSystemTest, RenameReplacesTheTarget) {
    Write(_root / "old", "old");
    Write(_root / "new", "new");
    _fs.Rename(_root / "new", _root / "old");
    // Durability cannot be seen without a crash, so this only shows that syncing a real folder
    // does not throw.
    _fs.SyncDirectory(_root);
    EXPECT_EQ(_fs.ReadFile(_root / "old"), "new");
    EXPECT_FALSE(_fs.Exists(_root / "new"));
}

TEST_F(RealFileSystemTest, RemoveTakesFilesAndEmptyFoldersAndIgnoresMissingOnes) {
    Write(_root / "f", "x");
    _fs.CreateDirectories(_root / "empty");
    _fs.CreateDirectories(_root / "full" / "sub");
    EXPECT_TRUE(_fs.Remove(_root / "f"));
    EXPECT_FALSE(_fs.Remove(_root / "f"));
    EXPECT_TRUE(_fs.Remove(_root / "empty"));
    EXPECT_FALSE(_fs.Exists(_root / "empty"));
    try {
        // Remove is not recursive: "full" still holds "sub", so it must be refused.
        _fs.Remove(_root / "full");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Code(), std::errc::directory_not_empty);
    }
}

TEST_F(RealFileSystemTest, CreateDirectoriesMakesParentsAndAcceptsExistingOnes) {
    _fs.CreateDirectories(_root / "a" / "b" / "c");
    EXPECT_TRUE(_fs.IsDirectory(_root / "a" / "b" / "c"));
    EXPECT_NO_THROW(_fs.CreateDirectories(_root / "a" / "b"));
    Write(_root / "file", "");
    EXPECT_THROW(_fs.CreateDirectories(_root / "file" / "x"), FileError);
}

TEST_F(RealFileSystemTest, ListsSortedEntries) {
    Write(_root / "b", "");
    Write(_root / "a", "");
    _fs.CreateDirectories(_root / "c");
    // Created as b, a, c, so creation order would not pass. Entries are full paths, with the
    // folder sorted in among the files.
    const std::vector<std::filesystem::path> expected = {_root / "a", _root / "b", _root / "c"};
    EXPECT_EQ(_fs.List(_root), expected);
}

TEST_F(RealFileSystemTest, ErrorsNameTheOperationPathAndReason) {
    const std::filesystem::path missing = _root / "missing";
    try {
        _fs.ReadFile(missing);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot read '" + missing.string() + "': No such file or directory");
        EXPECT_TRUE(error.IsNotFound());
    }
    try {
        _fs.Rename(missing, _root / "to");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot rename '" + missing.string() + "' to '" +
                                                 (_root / "to").string() +
                                                 "': No such file or directory");
    }
    try {
        _fs.ReadFile(_root);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Code(), std::errc::is_a_directory);
    }
    // On POSIX a plain open() for reading succeeds on a folder, so this refusal has to come from a
    // check of its own before the first Read.
    EXPECT_THROW(_fs.OpenForRead(_root), FileError);
    EXPECT_THROW(_fs.OpenForWrite(missing / "f"), FileError);
    EXPECT_THROW(_fs.SyncDirectory(missing), FileError);
    EXPECT_THROW(_fs.List(missing), FileError);
}

TEST_F(RealFileSystemTest, ClosedStreamsRefuseMoreWork) {
    auto stream = _fs.OpenForWrite(_root / "f");
    stream->Close();
    // Using a closed stream is a caller's mistake, hence logic_error and not FileError. A second
    // Close counts as one too.
    EXPECT_THROW(stream->Write("x"), std::logic_error);
    EXPECT_THROW(stream->Close(), std::logic_error);
}

TEST_F(RealFileSystemTest, ReplaceFileAtomicallyReplacesTheTarget) {
    Write(_root / "save.json", "old");
    ReplaceFileAtomically(_fs, _root / "save.json", "new");
    EXPECT_EQ(_fs.ReadFile(_root / "save.json"), "new");
    EXPECT_FALSE(_fs.Exists(_root / "save.json.tmp"));
}

TEST_F(RealFileSystemTest, ReplaceFileAtomicallyIntoAMissingFolderFails) {
    EXPECT_THROW(ReplaceFileAtomically(_fs, _root / "missing" / "save.json", "new"), FileError);
    EXPECT_FALSE(_fs.Exists(_root / "missing"));
}

TEST_F(RealFileSystemTest, OpenForRewriteWritesOverTheOldBytesAndTruncateCutsTheRest) {
    Write(_root / "f", "a long first version");
    auto stream = _fs.OpenForRewrite(_root / "f");
    stream->Write("SHORT");
    stream->Sync();
    EXPECT_EQ(_fs.ReadFile(_root / "f"), "SHORTg first version") << "written over, not truncated";
    // Truncate takes no size: it cuts where writing has got to, here after byte 5 of 20, so it
    // must follow the last Write.
    stream->Truncate();
    stream->Close();
    EXPECT_EQ(_fs.ReadFile(_root / "f"), "SHORT");
    auto fresh = _fs.OpenForRewrite(_root / "new");
    fresh->Write("made");
    fresh->Close();
    EXPECT_EQ(_fs.ReadFile(_root / "new"), "made");
}

TEST_F(RealFileSystemTest, ExchangeSwapsTwoLoneFilesAndRefusesAnythingElse) {
    Write(_root / "a", "A");
    Write(_root / "b", "B");
    _fs.Exchange(_root / "a", _root / "b");
    EXPECT_EQ(_fs.ReadFile(_root / "a"), "B");
    EXPECT_EQ(_fs.ReadFile(_root / "b"), "A");

    std::filesystem::create_directory(_root / "folder");
    // The link leads to "b", which could itself be swapped, so a refusal shows that Exchange
    // judges the link and does not follow it.
    std::filesystem::create_symlink(_root / "b", _root / "link");
    Write(_root / "shared", "S");
    // Gives "shared" two names for one file, so it is no longer a lone file.
    std::filesystem::create_hard_link(_root / "shared", _root / "second-name");
    const struct {
        const char* other;
        std::errc error;
    } cases[] = {{"folder", std::errc::invalid_argument},
                 {"link", std::errc::invalid_argument},
                 {"shared", std::errc::invalid_argument},
                 {"missing", std::errc::no_such_file_or_directory}};
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.other);
        try {
            _fs.Exchange(_root / "a", _root / refused.other);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "swapped";
        } catch (const FileError& error) {
            EXPECT_EQ(error.Operation(), "exchange");
            EXPECT_EQ(error.Code(), refused.error);
        }
        EXPECT_EQ(_fs.ReadFile(_root / "a"), "B");
    }
    EXPECT_EQ(_fs.ReadFile(_root / "second-name"), "S");
}

TEST_F(RealFileSystemTest, ReplaceFileAtomicallyKeepingTheOldVersionReusesTheTwoFiles) {
    const auto target = _root / "save.json";
    // The inode number identifies a file whatever its name, so it shows which file was moved
    // where. The check is EXPECT because ASSERT returns without a value, which a lambda returning
    // one cannot do.
    const auto inode = [](const std::filesystem::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_ino;
    };
    Write(target, "first, the longest");
    const auto firstFile = inode(target);
    // With no temporary file yet, "second" goes into a new file, and the swap leaves the first
    // file under the temporary name.
    ReplaceFileAtomically(_fs, target, "second", OldVersion::Kept);
    EXPECT_EQ(_fs.ReadFile(target), "second");
    EXPECT_EQ(inode(TemporaryPathFor(target)), firstFile) << "the old file is kept, not freed";
    // Now the first file is written over: "3rd" replaces 3 of its 18 bytes, the rest is cut off,
    // and the swap brings it back to the target name.
    ReplaceFileAtomically(_fs, target, "3rd", OldVersion::Kept);
    EXPECT_EQ(_fs.ReadFile(target), "3rd");
    EXPECT_EQ(inode(target), firstFile) << "written over in place and swapped back";
    EXPECT_EQ(_fs.ReadFile(TemporaryPathFor(target)), "second");
}

TEST_F(RealFileSystemTest, ReplaceFileAtomicallyNeverWritesOverAnotherNameOfTheTarget) {
    // A target with a second name (a backup made with a hard link) is renamed over, as when
    // the old version is freed: keeping it for a rewrite would change the backup.
    const auto target = _root / "save.json";
    Write(target, "old");
    std::filesystem::create_hard_link(target, _root / "backup.json");
    ReplaceFileAtomically(_fs, target, "new", OldVersion::Kept);
    // The second call is the one that would do the damage: had the first swapped the shared file
    // out, this one would write "newer" over it and so into the backup.
    ReplaceFileAtomically(_fs, target, "newer", OldVersion::Kept);
    EXPECT_EQ(_fs.ReadFile(target), "newer");
    EXPECT_EQ(_fs.ReadFile(_root / "backup.json"), "old");
}

TEST(DefaultFileSystem, IsOneRealFileSystem) {
    EXPECT_EQ(&DefaultFileSystem(), &DefaultFileSystem());
    // The pointer form of dynamic_cast gives null for another type, where the reference form would
    // throw.
    EXPECT_NE(dynamic_cast<RealFileSystem*>(&DefaultFileSystem()), nullptr);
}

} // namespace
} // namespace pulley
