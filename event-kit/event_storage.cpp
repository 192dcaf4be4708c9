#include "event-kit/event_storage.h"

#include "engine/core/data_folder.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "event-kit/event_file.h"

#include <new>
#include <optional>

namespace Talvo::Kit::EventKit {

EventStorage::EventStorage(pulley::PersistentDataFolder folder)
    : _folder(std::move(folder)) {}

std::string EventStorage::EventStorageFilePath() const {
    return _folder.FilePath(FileName).string();
}

std::string EventStorage::CorruptFilePath() const {
    return EventStorageFilePath() + ".corrupt";
}

std::vector<Event> EventStorage::GetSavedEvents() {
    std::string damage;
    try {
        const std::optional<std::string> bytes =
            pulley::ReadTextFile(_folder.Files(), EventStorageFilePath());
        if (!bytes) {
            return {};
        }
        return EventFile::Decode(*bytes);
    } catch (const std::bad_alloc&) {
        damage = "out of memory while reading it";
    } catch (const std::exception& error) { // a file error, or any failure to decode
        damage = error.what();
    }
    if (MoveAside(damage)) {
        pulley::Log::Error("Event file " + EventStorageFilePath() + " cannot be decoded (" +
                           damage + "); moved aside to " + CorruptFilePath() +
                           ", the persisted events start empty");
    }
    return {};
}

bool EventStorage::MoveAside(const std::string& reason) {
    pulley::FileSystem& files = _folder.Files();
    try {
        files.Rename(EventStorageFilePath(), CorruptFilePath());
    } catch (const pulley::FileError& error) {
        // Makes the next SaveEvents retry the move before it replaces the file.
        _damagedFileInPlace = true;
        pulley::Log::Error("Event file " + EventStorageFilePath() + " cannot be decoded (" +
                           reason + ") nor moved aside (" + error.what() +
                           "); it is kept and moved before the next save");
        return false;
    }
    _damagedFileInPlace = false;
    try {
        files.SyncDirectory(_folder.Path());
    } catch (const pulley::FileError&) {
        // The move is done; a crash undoing it only brings the damaged file back.
    }
    return true;
}

void EventStorage::SaveEvents(const std::vector<Event>& events) {
    pulley::FileSystem& files = _folder.Files();
    if (_damagedFileInPlace) {
        try {
            files.Rename(EventStorageFilePath(), CorruptFilePath());
            pulley::Log::Error("Damaged event file " + EventStorageFilePath() + " moved aside to " +
                               CorruptFilePath());
        } catch (const pulley::FileError& error) {
            // A file that is already gone leaves nothing to preserve, so the save goes on. After
            // any other error the flag stays set, and the following save tries the move again.
            if (!error.IsNotFound()) {
                throw; // never write over it
            }
        }
        _damagedFileInPlace = false;
    }
    // Encoding comes before the folder and file are written, so an exception here cannot cost the
    // stored list.
    const std::string bytes = EventFile::Encode(events);
    pulley::EnsureFolder(files, _folder.Path());
    pulley::ReplaceFileAtomically(files, EventStorageFilePath(), bytes);
}

} // namespace Talvo::Kit::EventKit
