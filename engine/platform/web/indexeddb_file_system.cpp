/*
 * Wraps another file system and adds the page's IndexedDB copy to its syncs. Opened streams
 * forward their work to the wrapped stream and stamp the file on Sync; SyncDirectory then asks the
 * page for the copy. Paths outside the data mount get the plain behaviour only. Copies finish
 * later, so callers poll Persisted and FailedCopies for the outcome.
 */
#include "engine/platform/web/indexeddb_file_system.h"

#include <string_view>

// web_page.js
extern "C" {
void skyqueue_storage_persist();
void skyqueue_storage_stamp(const char* path);
int skyqueue_storage_idle();
int skyqueue_storage_failures();
}

namespace pulley {

namespace {

bool InsideDataMount(const std::filesystem::path& path) {
    // Made absolute and normalised first, so a relative path is matched by where it leads and
    // "/data/../tmp" does not count as inside.
    const std::filesystem::path normal = std::filesystem::absolute(path).lexically_normal();
    const std::string_view text = normal.native();
    const std::string_view mount = kDataMount;
    // The character after the prefix must be a slash, or "/database" would pass as part of
    // "/data".
    return text.starts_with(mount) && (text.size() == mount.size() || text[mount.size()] == '/');
}

class PersistingWriteStream final : public WriteStream {
public:
    PersistingWriteStream(std::unique_ptr<WriteStream> stream, std::filesystem::path path)
        : _stream(std::move(stream))
        , _path(std::move(path)) {}
    void Write(std::string_view bytes) override { _stream->Write(bytes); }
    void Truncate() override { _stream->Truncate(); }
    // Stamped only: the folder sync that publishes the file (and every save ends with one)
    // makes the copy, so a save is copied once, after its rename, not also as a temporary file.
    void Sync() override {
        // The bytes are synced before the stamp, so the new modification time belongs to the
        // finished content.
        _stream->Sync();
        if (InsideDataMount(_path)) {
            skyqueue_storage_stamp(_path.c_str());
        }
    }
    void Close() override { _stream->Close(); }

private:
    std::unique_ptr<WriteStream> _stream;
    std::filesystem::path _path;
};

} // namespace

IndexedDbFileSystem::IndexedDbFileSystem(FileSystem& files)
    : ForwardingFileSystem(files) {}

std::unique_ptr<WriteStream> IndexedDbFileSystem::OpenForWrite(const std::filesystem::path& path) {
    return std::make_unique<PersistingWriteStream>(Wrapped().OpenForWrite(path), path);
}

std::unique_ptr<WriteStream>
IndexedDbFileSystem::OpenForRewrite(const std::filesystem::path& path) {
    return std::make_unique<PersistingWriteStream>(Wrapped().OpenForRewrite(path), path);
}

void IndexedDbFileSystem::SyncDirectory(const std::filesystem::path& path) {
    // The wrapped sync comes first; if it throws, no copy is asked for.
    Wrapped().SyncDirectory(path);
    PersistIfStored(path);
}

void IndexedDbFileSystem::PersistIfStored(const std::filesystem::path& path) {
    if (InsideDataMount(path)) {
        skyqueue_storage_persist();
    }
}

bool IndexedDbFileSystem::Persisted() {
    return skyqueue_storage_idle() != 0;
}

int IndexedDbFileSystem::FailedCopies() {
    return skyqueue_storage_failures();
}

} // namespace pulley
