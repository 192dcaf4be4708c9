/*
 * Appends events to a file as JSON lines through one descriptor, held open for the object's whole
 * life.
 */
#include "app/skyqueue/event_journal.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace skyqueue {

EventJournal::EventJournal(const std::filesystem::path& path)
    : _path(path)
    , _fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)) {
    // Throwing here means the destructor does not run, so close is never given a negative
    // descriptor.
    if (_fd < 0) {
        throw std::runtime_error("cannot open the event journal '" + path.string() +
                                 "': " + std::strerror(errno));
    }
}

EventJournal::~EventJournal() {
    ::close(_fd);
}

void EventJournal::Append(const Talvo::Kit::EventKit::Event& event) {
    const std::string line = Talvo::Kit::EventKit::Event::ToJson({event}) + "\n";
    // One write of the whole line, so a kill leaves whole lines (the reader skips a torn last one).
    const ssize_t written = ::write(_fd, line.data(), line.size());
    // The sync is tried only after a complete write. Testing _warned last means later events are
    // still written and synced after a failure; only the warning is held back.
    if ((written != static_cast<ssize_t>(line.size()) || ::fsync(_fd) != 0) && !_warned) {
        _warned = true;
        pulley::Log::Warning("the event journal '" + _path.string() +
                             "' cannot be written: " + std::strerror(errno));
    }
}

} // namespace skyqueue
