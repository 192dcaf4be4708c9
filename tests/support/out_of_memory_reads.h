// A file layer whose whole-file reads run out of memory: the other calls go to a
// MemoryFileSystem. For readers that must treat a failed allocation while loading a file as
// they treat damage.
#pragma once

#include "engine/core/memory_file_system.h"

#include <new>

namespace pulley::testing {

class OutOfMemoryReads final : public FileSystem {
public:
    explicit OutOfMemoryReads(MemoryFileSystem& files)
        : _files(files) {}

    bool Exists(const std::filesystem::path& path) override { return _files.Exists(path); }
    bool IsDirectory(const std::filesystem::path& path) override {
        return _files.IsDirectory(path);
    }
    std::string ReadFile(const std::filesystem::path&) override { throw std::bad_alloc(); }
    std::unique_ptr<WriteStream> OpenForWrite(const std::filesystem::path& path) override {
        return _files.OpenForWrite(path);
    }
    std::unique_ptr<ReadStream> OpenForRead(const std::filesystem::path&) override {
        throw std::bad_alloc();
    }
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        _files.Rename(from, to);
    }
    bool Remove(const std::filesystem::path& path) override { return _files.Remove(path); }
    void CreateDirectories(const std::filesystem::path& path) override {
        _files.CreateDirectories(path);
    }
    void SyncDirectory(const std::filesystem::path& path) override { _files.SyncDirectory(path); }
    std::vector<std::filesystem::path> List(const std::filesystem::path& path) override {
        return _files.List(path);
    }

private:
    MemoryFileSystem& _files;
};

} // namespace pulley::testing
