/*
 * Simulates a file system as a table of nodes keyed by id, where a file or folder holds both a
 * current and a durable version of its content. Methods that take paths normalise them, then lock
 * the shared state; counted operations next pass through Begin, where injected failures fire,
 * before Walk looks up nodes. Checks come before changes, so an operation that throws leaves the
 * tree as it was. Streams share the state and keep a node id. Sync and SyncDirectory copy current
 * to durable; SimulateCrash copies durable back, drops unreachable nodes and ends older streams.
 */
#include "engine/core/memory_file_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace pulley {

namespace detail {

using NodeId = std::uint64_t;

// A file or folder (an inode). Entries name nodes by id, so a rename moves the same node and
// folders revisited through stale durable entries cannot form ownership cycles.
struct Node {
    bool isFolder = false;
    std::string bytes;
    // Starts empty and is independent of the entry that names the file: if the folder is synced
    // but the file is not, a new file comes back from a crash with no bytes.
    std::string durableBytes;
    // An ordered map, so List returns names in sorted order.
    std::map<std::string, NodeId> entries;
    // May name a node that the current entries no longer reach, which is why removing or replacing
    // an entry leaves the node in the table.
    std::map<std::string, NodeId> durableEntries;

    static Node Folder() {
        Node node;
        node.isFolder = true;
        return node;
    }
};

struct MemoryFileSystemState {
    static constexpr NodeId kRoot = 0;

    std::mutex mutex;
    // The root must exist from the start, since Walk begins there and reads it with at().
    std::unordered_map<NodeId, Node> nodes{{kRoot, Node::Folder()}};
    // Ids are not reused, so an old durable entry can never come to mean a newer node.
    NodeId nextId = 1;
    // Bumped by every simulated crash; streams from an older generation are dead.
    std::uint64_t generation = 0;
    std::size_t operations = 0;
    // Compared with the running total in operations, so it is an absolute number, not a countdown.
    std::size_t failAt = 0; // operation number that fails; 0 for none
    int failErrno = EIO;
    bool full = false;
    // Holds normalised path text rather than node ids, so a mark stays with the path when a file
    // is renamed.
    std::set<std::string> readOnly;
};

} // namespace detail

namespace {

using detail::MemoryFileSystemState;
using detail::Node;
using detail::NodeId;
using Path = std::filesystem::path;
using Lock = std::unique_lock<std::mutex>;

Path Normalize(const Path& path) {
    if (!path.is_absolute()) {
        throw std::invalid_argument(
            fmt::format("MemoryFileSystem needs absolute paths, not '{}'", path.string()));
    }
    Path normal = path.lexically_normal();
    // A trailing slash survives lexical normalisation as an empty last component. Dropping it
    // turns "/a/b/" into "/a/b", so that filename() gives "b" and the text matches the read-only
    // marks. The root also has no filename and is kept as it is.
    if (!normal.has_filename() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

// Counts one operation and throws the injected failure when it is due.
void Begin(MemoryFileSystemState& state, const char* operation, const Path& path,
           const Path* target = nullptr) {
    // The count rises before the comparison, so an operation that fails is counted too. The caller
    // must hold the lock.
    ++state.operations;
    if (state.failAt != 0 && state.operations == state.failAt) {
        // Cleared before throwing so the failure fires once and a retry can succeed.
        state.failAt = 0;
        if (target != nullptr) {
            throw FileError(operation, path, *target, state.failErrno);
        }
        throw FileError(operation, path, state.failErrno);
    }
}

// Follows current (or durable) entries from the root; returns the node or an errno.
struct Found {
    NodeId id = 0;
    int error = 0;
};

// Returns an errno instead of throwing, so callers can choose between an exception and a plain
// false. With a file at "/f", "/f/x" gives ENOTDIR, while a missing "/g" gives ENOENT. The kind of
// the last node is not checked. The root has no relative parts and yields kRoot at once.
Found Walk(const MemoryFileSystemState& state, const Path& normal, bool durable = false) {
    NodeId id = MemoryFileSystemState::kRoot;
    for (const Path& part : normal.relative_path()) {
        const Node& folder = state.nodes.at(id);
        if (!folder.isFolder) {
            return {0, ENOTDIR};
        }
        const auto& entries = durable ? folder.durableEntries : folder.entries;
        const auto it = entries.find(part.string());
        if (it == entries.end()) {
            return {0, ENOENT};
        }
        id = it->second;
    }
    return {id, 0};
}

// The folder that holds (or would hold) the entry for `normal`.
Found WalkParent(const MemoryFileSystemState& state, const Path& normal) {
    Found parent = Walk(state, normal.parent_path());
    if (parent.error == 0 && !state.nodes.at(parent.id).isFolder) {
        parent.error = ENOTDIR;
    }
    return parent;
}

// Matches the exact path and does not look at ancestors; callers that change an entry also pass
// the parent path.
bool IsReadOnly(const MemoryFileSystemState& state, const Path& normal) {
    return state.readOnly.contains(normal.string());
}

// The new node is unreachable until the caller adds an entry for it, which must happen under the
// same lock.
NodeId AddNode(MemoryFileSystemState& state, Node node) {
    const NodeId id = state.nextId++;
    state.nodes.emplace(id, std::move(node));
    return id;
}

// The node of an existing file for reading; throws FileError otherwise.
NodeId FindFileToRead(MemoryFileSystemState& state, const Path& normal) {
    const Found found = Walk(state, normal);
    if (found.error != 0) {
        throw FileError("read", normal, found.error);
    }
    if (state.nodes.at(found.id).isFolder) {
        throw FileError("read", normal, EISDIR);
    }
    return found.id;
}

// Streams share the state and pin the generation they were opened in.
class MemoryStreamBase {
public:
    // Reads the generation without locking, so streams must be constructed while the caller holds
    // the state's lock, as Open and OpenForRead do.
    MemoryStreamBase(std::shared_ptr<MemoryFileSystemState> state, NodeId id, Path path)
        : _state(std::move(state))
        , _id(id)
        , _path(std::move(path))
        , _generation(_state->generation) {}

    // Locks the state after checking for misuse of a dead or closed stream.
protected:
    // The caller must keep the returned lock until its operation ends, because File() and _closed
    // rely on it.
    Lock Enter(const char* operation) const {
        Lock lock(_state->mutex);
        // Checked before any node access: a crash may have erased this stream's node, and File()
        // would then throw from at().
        if (_generation != _state->generation) {
            throw std::logic_error(fmt::format("cannot {} '{}': the stream was opened before a "
                                               "simulated crash",
                                               operation, _path.string()));
        }
        if (_closed) {
            throw std::logic_error(fmt::format("cannot {} '{}': the file is already closed",
                                               operation, _path.string()));
        }
        return lock;
    }

    // Looks the node up by id on each call, so an open stream follows its file through Rename and
    // still works after Remove, until a crash.
    Node& File() const { return _state->nodes.at(_id); }

    std::shared_ptr<MemoryFileSystemState> _state;
    NodeId _id;
    Path _path;
    std::uint64_t _generation;
    bool _closed = false;
};

class MemoryWriteStream final : public WriteStream, private MemoryStreamBase {
public:
    using MemoryStreamBase::MemoryStreamBase;

    void Write(std::string_view bytes) override {
        Lock lock = Enter("write");
        Begin(*_state, "write", _path);
        // Tested before the content or _position changes. An empty write passes even when the
        // system is full.
        if (_state->full && !bytes.empty()) {
            throw FileError("write", _path, ENOSPC);
        }
        std::string& content = File().bytes;
        if (content.size() < _position) {
            content.resize(_position, '\0'); // cut short by another stream: POSIX leaves a hole
        }
        // Overwrites what lies under the position and appends the rest. With content "abcdef",
        // position 4 and bytes "XYZ", min(3, 2) replaces two characters, giving "abcdXYZ" and
        // position 7.
        content.replace(_position, std::min(bytes.size(), content.size() - _position), bytes);
        _position += bytes.size();
    }

    void Truncate() override {
        Lock lock = Enter("truncate");
        Begin(*_state, "truncate", _path);
        // Cuts the file at this stream's position, which is how a rewrite drops the tail of longer
        // old content.
        File().bytes.resize(_position);
    }

    void Sync() override {
        Lock lock = Enter("sync");
        Begin(*_state, "sync", _path);
        Node& file = File();
        // Copies the whole file, including bytes written through other streams. The folder entry
        // needs its own SyncDirectory to survive a crash.
        file.durableBytes = file.bytes;
    }

    void Close() override {
        Lock lock = Enter("close");
        Begin(*_state, "close", _path);
        // Set after Begin, so an injected failure leaves the stream open and Close can be called
        // again.
        _closed = true;
    }

private:
    std::size_t _position = 0; // streams start at the file's beginning
};

class MemoryReadStream final : public ReadStream, private MemoryStreamBase {
public:
    using MemoryStreamBase::MemoryStreamBase;

    std::size_t Read(char* buffer, std::size_t size) override {
        Lock lock = Enter("read");
        Begin(*_state, "read", _path);
        const std::string& bytes = File().bytes;
        // Also covers a file that another stream has cut below this position, where copy would
        // throw std::out_of_range.
        if (_position >= bytes.size()) {
            return 0;
        }
        // Copies at most what is left: a 10-byte file read 4 bytes at a time gives 4, 4, 2 and
        // then 0.
        const std::size_t count = bytes.copy(buffer, size, _position);
        _position += count;
        return count;
    }

private:
    std::size_t _position = 0;
};

// Reverts the folder `id` and everything below it to the durable state; `seen` stops revisits.
void Revert(MemoryFileSystemState& state, NodeId id, std::unordered_set<NodeId>& seen) {
    // The set does double duty: it ends cycles, and SimulateCrash then uses it as the list of
    // nodes to keep.
    if (!seen.insert(id).second) {
        return;
    }
    Node& node = state.nodes.at(id);
    if (!node.isFolder) {
        node.bytes = node.durableBytes;
        return;
    }
    // Must come before the loop, which has to descend through the restored entries and not the
    // ones the crash discards.
    node.entries = node.durableEntries;
    for (const auto& [name, child] : node.entries) {
        Revert(state, child, seen);
    }
}

} // namespace

MemoryFileSystem::MemoryFileSystem()
    : _state(std::make_shared<MemoryFileSystemState>()) {}

MemoryFileSystem::~MemoryFileSystem() = default;

bool MemoryFileSystem::Exists(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    Begin(*_state, "stat", normal);
    // Any lookup error means false, including a file in the middle of the path; an injected
    // failure still throws.
    return Walk(*_state, normal).error == 0;
}

bool MemoryFileSystem::IsDirectory(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    Begin(*_state, "stat", normal);
    const Found found = Walk(*_state, normal);
    return found.error == 0 && _state->nodes.at(found.id).isFolder;
}

std::string MemoryFileSystem::ReadFile(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    Begin(*_state, "read", normal);
    return _state->nodes.at(FindFileToRead(*_state, normal)).bytes;
}

std::unique_ptr<WriteStream> MemoryFileSystem::Open(const Path& path, bool truncate) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    MemoryFileSystemState& state = *_state;
    Begin(state, "write", normal);
    const Found parent = WalkParent(state, normal);
    if (parent.error != 0) {
        throw FileError("write", normal, parent.error);
    }
    // WalkParent accepts the root, and its empty filename would otherwise become an entry name.
    if (normal == normal.root_path()) {
        throw FileError("write", normal, EISDIR);
    }
    auto& entries = state.nodes.at(parent.id).entries;
    const std::string name = normal.filename().string();
    NodeId id = 0;
    if (const auto it = entries.find(name); it != entries.end()) {
        Node& existing = state.nodes.at(it->second);
        if (existing.isFolder) {
            throw FileError("write", normal, EISDIR);
        }
        if (IsReadOnly(state, normal)) {
            throw FileError("write", normal, EACCES);
        }
        if (truncate) {
            // The durable bytes stay, so a crash before the next Sync brings the old content back.
            existing.bytes.clear();
        }
        id = it->second;
    } else {
        // Creating a file changes its folder, so the folder's mark decides here.
        if (IsReadOnly(state, normal.parent_path())) {
            throw FileError("write", normal, EACCES);
        }
        // References into an unordered_map survive the insertion.
        id = AddNode(state, Node{});
        entries.emplace(name, id);
    }
    return std::make_unique<MemoryWriteStream>(_state, id, normal);
}

std::unique_ptr<WriteStream> MemoryFileSystem::OpenForWrite(const Path& path) {
    return Open(path, /*truncate=*/true);
}

// Old bytes stay until overwritten: writing 4 bytes over a 10-byte file leaves 6 old ones unless
// the caller then calls Truncate.
std::unique_ptr<WriteStream> MemoryFileSystem::OpenForRewrite(const Path& path) {
    return Open(path, /*truncate=*/false);
}

std::unique_ptr<ReadStream> MemoryFileSystem::OpenForRead(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    Begin(*_state, "read", normal);
    const NodeId id = FindFileToRead(*_state, normal);
    return std::make_unique<MemoryReadStream>(_state, id, normal);
}

void MemoryFileSystem::Rename(const Path& from, const Path& to) {
    const Path source = Normalize(from);
    const Path target = Normalize(to);
    Lock lock(_state->mutex);
    MemoryFileSystemState& state = *_state;
    Begin(state, "rename", source, &target);
    auto fail = [&](int error) { throw FileError("rename", source, target, error); };

    const Found moving = Walk(state, source);
    if (moving.error != 0) {
        fail(moving.error);
    }
    const Found targetParent = WalkParent(state, target);
    if (targetParent.error != 0) {
        fail(targetParent.error);
    }
    if (source == source.root_path() || target == target.root_path()) {
        fail(EBUSY);
    }
    if (IsReadOnly(state, source) || IsReadOnly(state, source.parent_path()) ||
        IsReadOnly(state, target.parent_path())) {
        fail(EACCES);
    }
    const bool movingFolder = state.nodes.at(moving.id).isFolder;
    const std::string targetText = target.string();
    // Moving "/a" to "/a/b" would cut the folder off from the root in a cycle. The added slash
    // keeps "/ab" from matching "/a".
    if (movingFolder && targetText.starts_with(source.string() + "/")) {
        fail(EINVAL);
    }
    auto& targetEntries = state.nodes.at(targetParent.id).entries;
    const std::string targetName = target.filename().string();
    if (const auto it = targetEntries.find(targetName); it != targetEntries.end()) {
        // Two names can reach one node after a crash: rename "/a/f" to "/b/f" with "/a/f" already
        // durable, sync just "/b", and both folders list it afterwards.
        if (it->second == moving.id) {
            return; // the same file under both names: rename does nothing
        }
        if (IsReadOnly(state, target)) {
            fail(EACCES);
        }
        const Node& replaced = state.nodes.at(it->second);
        if (movingFolder && !replaced.isFolder) {
            fail(ENOTDIR);
        }
        if (!movingFolder && replaced.isFolder) {
            fail(EISDIR);
        }
        // An empty folder may be replaced by another folder.
        if (replaced.isFolder && !replaced.entries.empty()) {
            fail(ENOTEMPTY);
        }
    }
    // No check fails past this point. Erasing one map entry leaves targetEntries valid, even when
    // both names are in the same folder.
    state.nodes.at(WalkParent(state, source).id).entries.erase(source.filename().string());
    // Overwrites an existing entry in place. Both folders need SyncDirectory before the move is
    // fully durable.
    targetEntries[targetName] = moving.id;
}

void MemoryFileSystem::Exchange(const Path& a, const Path& b) {
    const Path first = Normalize(a);
    const Path second = Normalize(b);
    Lock lock(_state->mutex);
    MemoryFileSystemState& state = *_state;
    Begin(state, "exchange", first, &second);
    auto fail = [&](int error) { throw FileError("exchange", first, second, error); };
    NodeId ids[2] = {};
    const Path* paths[2] = {&first, &second};
    // Both paths are validated before either entry changes.
    for (int i = 0; i < 2; ++i) {
        const Found found = Walk(state, *paths[i]);
        if (found.error != 0) {
            fail(found.error);
        }
        if (*paths[i] == paths[i]->root_path() || state.nodes.at(found.id).isFolder) {
            fail(EINVAL);
        }
        if (IsReadOnly(state, *paths[i]) || IsReadOnly(state, paths[i]->parent_path())) {
            fail(EACCES);
        }
        ids[i] = found.id;
    }
    if (ids[0] == ids[1]) {
        return;
    }
    // Both nodes are files, so repointing the first entry cannot alter the walk to the second
    // one's parent.
    state.nodes.at(WalkParent(state, first).id).entries[first.filename().string()] = ids[1];
    state.nodes.at(WalkParent(state, second).id).entries[second.filename().string()] = ids[0];
}

bool MemoryFileSystem::Remove(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    MemoryFileSystemState& state = *_state;
    Begin(state, "remove", normal);
    const Found found = Walk(state, normal);
    if (found.error != 0) {
        // A missing path is a normal result here, not an error.
        return false;
    }
    if (normal == normal.root_path()) {
        throw FileError("remove", normal, EBUSY);
    }
    if (IsReadOnly(state, normal) || IsReadOnly(state, normal.parent_path())) {
        throw FileError("remove", normal, EACCES);
    }
    const Node& node = state.nodes.at(found.id);
    if (node.isFolder && !node.entries.empty()) {
        throw FileError("remove", normal, ENOTEMPTY);
    }
    // Erases the current entry alone; a durable entry brings the file back after a crash until the
    // folder is synced.
    state.nodes.at(WalkParent(state, normal).id).entries.erase(normal.filename().string());
    return true;
}

void MemoryFileSystem::CreateDirectories(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    MemoryFileSystemState& state = *_state;
    Begin(state, "create folder", normal);
    // Check the whole way first so a failure creates nothing.
    Path prefix = normal.root_path();
    std::vector<Path> missing;
    for (const Path& part : normal.relative_path()) {
        prefix /= part;
        const Found found = Walk(state, prefix);
        if (found.error == 0) {
            if (!state.nodes.at(found.id).isFolder) {
                // Reports the prefix that is in the way, not the full path requested.
                throw FileError("create folder", prefix, EEXIST);
            }
            continue;
        }
        if (missing.empty() && IsReadOnly(state, prefix.parent_path())) {
            throw FileError("create folder", prefix, EACCES);
        }
        missing.push_back(prefix);
    }
    // Parents come before children: with just "/a" present, "/a/b/c" gives "/a/b" and then
    // "/a/b/c", so WalkParent finds each parent.
    for (const Path& folder : missing) {
        const NodeId id = AddNode(state, Node::Folder());
        state.nodes.at(WalkParent(state, folder).id)
            .entries.emplace(folder.filename().string(), id);
    }
}

void MemoryFileSystem::SyncDirectory(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    Begin(*_state, "sync folder", normal);
    const Found found = Walk(*_state, normal);
    if (found.error != 0) {
        throw FileError("sync folder", normal, found.error);
    }
    Node& folder = _state->nodes.at(found.id);
    if (!folder.isFolder) {
        throw FileError("sync folder", normal, ENOTDIR);
    }
    // Covers this folder's own entries and not those below. After creating "/a/b", "/" must be
    // synced to keep "a", and "/a" to keep "b".
    folder.durableEntries = folder.entries;
}

std::vector<Path> MemoryFileSystem::List(const Path& path) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    Begin(*_state, "list", normal);
    const Found found = Walk(*_state, normal);
    if (found.error != 0) {
        throw FileError("list", normal, found.error);
    }
    const Node& folder = _state->nodes.at(found.id);
    if (!folder.isFolder) {
        throw FileError("list", normal, ENOTDIR);
    }
    std::vector<Path> result;
    result.reserve(folder.entries.size());
    for (const auto& [name, id] : folder.entries) {
        result.push_back(normal / name);
    }
    return result;
}

// Read-only marks, the full flag, the operation count and a pending failure all carry over the
// crash.
void MemoryFileSystem::SimulateCrash() {
    Lock lock(_state->mutex);
    MemoryFileSystemState& state = *_state;
    ++state.generation;
    std::unordered_set<NodeId> reachable;
    Revert(state, MemoryFileSystemState::kRoot, reachable);
    // Nodes no durable entry reaches are gone for good.
    std::erase_if(state.nodes, [&](const auto& item) { return !reachable.contains(item.first); });
}

void MemoryFileSystem::FailOperation(std::size_t n, int errorNumber) {
    if (n == 0) {
        throw std::invalid_argument("FailOperation counts from 1 (the next operation)");
    }
    Lock lock(_state->mutex);
    // After 7 operations, n = 1 gives 8, the number Begin reaches on the next call.
    _state->failAt = _state->operations + n;
    _state->failErrno = errorNumber;
}

void MemoryFileSystem::CancelFailure() {
    Lock lock(_state->mutex);
    _state->failAt = 0;
}

std::size_t MemoryFileSystem::OperationCount() const {
    Lock lock(_state->mutex);
    return _state->operations;
}

void MemoryFileSystem::SetReadOnly(const Path& path, bool readOnly) {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    if (readOnly) {
        _state->readOnly.insert(normal.string());
    } else {
        _state->readOnly.erase(normal.string());
    }
}

void MemoryFileSystem::SetFull(bool full) {
    Lock lock(_state->mutex);
    _state->full = full;
}

// Takes no part in the operation count, so an assertion does not shift a pending failure. After an
// unsynced rename of a durable file, the content is still found under the old name.
std::optional<std::string> MemoryFileSystem::DurableContent(const Path& path) const {
    const Path normal = Normalize(path);
    Lock lock(_state->mutex);
    const Found found = Walk(*_state, normal, /*durable=*/true);
    if (found.error != 0 || _state->nodes.at(found.id).isFolder) {
        return std::nullopt;
    }
    return _state->nodes.at(found.id).durableBytes;
}

} // namespace pulley
