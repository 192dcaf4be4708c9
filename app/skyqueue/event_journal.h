// EventJournal: a file with one line for every event the game hands to its event sender, for
// soak runs (tools/soak) that check no handed event is lost.
//
// Each line is the event as a one-event batch body, {"events":[{...}]}, appended and synced
// (fsync) when the sender has made the event durable in its event file and before any post can
// carry it, so a line in the journal is an event the game had promised to deliver. A kill between
// the event file and the journal may leave an event out of the journal, never the other way.
#pragma once

#include "event-kit/event.h"

#include <filesystem>

namespace skyqueue {

class EventJournal {
public:
    /// Opens (creating it if needed) the journal for appending. Throws std::runtime_error naming
    /// the file when it cannot.
    explicit EventJournal(const std::filesystem::path& path);
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    /// Appends and syncs one line. A failure is logged once; the game goes on.
    void Append(const Talvo::Kit::EventKit::Event& event);

private:
    std::filesystem::path _path;
    int _fd = -1;
    bool _warned = false;
};

} // namespace skyqueue
