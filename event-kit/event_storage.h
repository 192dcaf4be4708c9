// EventStorage: the persisted queue of events in "<data folder>/event-storage-path-4.dat"
// (format in event_file.h), read once when the sender starts and rewritten whole after every
// change.
//
// Writes replace the file atomically (temporary file, sync, rename, folder sync), so the end of
// the process during a write leaves the old list or the new one. A file that cannot be read or
// decoded at start-up, whatever the failure (memory running out included), does not stop the
// game: it is moved aside as
// "event-storage-path-4.dat.corrupt" (replacing an older one), an error is logged, and the list
// starts empty. Should even the move fail, the file stays where it is, and the next save retries
// the move before writing, so a damaged file is never overwritten.
#pragma once

#include "engine/core/persistent_data_folder.h"
#include "event-kit/event.h"

#include <string>
#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit {

class EventStorage {
public:
    static constexpr std::string_view FileName = "event-storage-path-4.dat";

    explicit EventStorage(pulley::PersistentDataFolder folder);

    /// The data folder's path, "/" and "event-storage-path-4.dat".
    std::string EventStorageFilePath() const;
    /// Where a damaged file is moved: EventStorageFilePath() + ".corrupt".
    std::string CorruptFilePath() const;

    /// The stored list, oldest first; an empty list when there is no file (none is created).
    /// Recovers from a damaged file as the header comment says; never throws for the file's sake.
    std::vector<Event> GetSavedEvents();
    /// Replaces the file with `events` (an empty list too), creating the data folder if needed.
    /// Throws pulley::FileError when the file cannot be written; it then holds its old list.
    void SaveEvents(const std::vector<Event>& events);

private:
    /// Moves the damaged file aside; false (logged) when the move fails.
    bool MoveAside(const std::string& reason);

    pulley::PersistentDataFolder _folder;
    bool _damagedFileInPlace = false;
};

} // namespace Talvo::Kit::EventKit
