// ForwardingFileSystem: a FileSystem that passes every call to another one. The file layers
// that change one or two calls (folder syncs deferred to the frame's end, copies to the page's
// storage, counted or failing operations in tests and benchmarks) derive from it and override
// only those.
#pragma once

#include "engine/core/file_system.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pulley {

class ForwardingFileSystem : public FileSystem {
public:
    /// `files` must outlive this object.
    explicit ForwardingFileSystem(FileSystem& files)
        : _files(files) {}

    bool Exists(const std::filesystem::path& path) override { return _files.Exists(path); }
    bool IsDirectory(const std::filesystem::path& path) override {
        return _files.IsDirectory(path);
    }
    std::string ReadFile(const std::filesystem::path& path) override {
        return _files.ReadFile(path);
    }
    std::unique_ptr<WriteStream> OpenForWrite(const std::filesystem::path& path) override {
        return _files.OpenForWrite(path);
    }
    std::unique_ptr<WriteStream> OpenForRewrite(const std::filesystem::path& path) override {
        return _files.OpenForRewrite(path);
    }
    std::unique_ptr<ReadStream> OpenForRead(const std::filesystem::path& path) override {
        return _files.OpenForRead(path);
    }
    void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        _files.Rename(from, to);
    }
    void Exchange(const std::filesystem::path& a, const std::filesystem::path& b) override {
        _files.Exchange(a, b);
    }
    bool Remove(const std::filesystem::path& path) override { return _files.Remove(path); }
    void CreateDirectories(const std::filesystem::path& path) override {
        _files.CreateDirectories(path);
    }
    void SyncDirectory(const std::filesystem::path& path) override { _files.SyncDirectory(path); }
    std::vector<std::filesystem::path> List(const std::filesystem::path& path) override {
        return _files.List(path);
    }

protected:
    FileSystem& Wrapped() { return _files; }

private:
    FileSystem& _files;
};

} // namespace pulley
