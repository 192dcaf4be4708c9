/*
 * Keeps the events in one vector in arrival order and changes an entry's place by its two marks,
 * the batch id and the pending flag, without moving it. TakeBatch marks entries and hands out
 * copies; Settle or Requeue, called with that batch's id, then erases or unmarks them. Steps that
 * can add stored events also run DropOldestStoredPast, which keeps the limit. Counts and lists are
 * worked out by scanning the entries.
 */
#include "event-kit/event_queue.h"

#include <algorithm>
#include <iterator>

namespace Talvo::Kit::EventKit {

EventQueue::EventQueue(std::size_t storedLimit)
    : _storedLimit(storedLimit) {}

// _lastBatch is not reset, so an id handed out before a reload matches none of the new entries.
std::size_t EventQueue::Load(std::vector<Event> events) {
    _entries.clear();
    _entries.reserve(events.size());
    for (Event& event : events) {
        _entries.push_back(Entry{std::move(event)});
    }
    return DropOldestStoredPast(_storedLimit);
}

void EventQueue::AddPending(Event event) {
    _entries.push_back(Entry{std::move(event), 0, true});
}

std::size_t EventQueue::AddStored(Event event) {
    // Makes room before appending: with a limit of 300 and 300 stored, it trims to 299. With a
    // limit of 0 nothing is stored, and the test keeps 0 - 1 from wrapping to a huge size.
    const std::size_t dropped = _storedLimit > 0 ? DropOldestStoredPast(_storedLimit - 1) : 0;
    if (_storedLimit > 0) {
        _entries.push_back(Entry{std::move(event)});
    }
    return dropped;
}

EventQueue::Batch EventQueue::TakeBatch() {
    Batch batch;
    const BatchId id = _lastBatch + 1;
    // Stored 1, pending 2, stored 3, pending 4 go out as 2, 4, 1, 3, while _entries keeps its
    // order. The first pass clears pending, but its nonzero batch id keeps the second pass from
    // taking the entry again.
    for (const bool pending : {true, false}) {
        for (Entry& entry : _entries) {
            if (entry.batch == 0 && entry.pending == pending) {
                batch.events.push_back(entry.event);
                entry.batch = id;
                entry.pending = false;
            }
        }
    }
    if (!batch.events.empty()) {
        batch.id = _lastBatch = id;
    }
    return batch;
}

void EventQueue::Settle(BatchId id) {
    // Entries outside a batch carry id 0, so without this test settling 0 would erase every
    // pending and stored event.
    if (id != 0) {
        std::erase_if(_entries, [id](const Entry& entry) { return entry.batch == id; });
    }
}

std::size_t EventQueue::Requeue(BatchId id) {
    if (id == 0) {
        return 0;
    }
    for (Entry& entry : _entries) {
        if (entry.batch == id) {
            entry.batch = 0;
        }
    }
    return DropOldestStoredPast(_storedLimit);
}

std::size_t EventQueue::StorePending() {
    for (Entry& entry : _entries) {
        entry.pending = false;
    }
    return DropOldestStoredPast(_storedLimit);
}

std::size_t EventQueue::DropOldestStoredPast(std::size_t limit) {
    std::size_t excess = StoredCount() > limit ? StoredCount() - limit : 0;
    const std::size_t dropped = excess;
    // The counter is captured by reference, so copies the algorithm makes of the predicate share
    // it.
    std::erase_if(_entries, [&excess](const Entry& entry) {
        if (excess > 0 && entry.batch == 0 && !entry.pending) {
            --excess;
            return true;
        }
        return false;
    });
    return dropped;
}

std::size_t EventQueue::Count(bool pending, bool inFlight) const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const Entry& entry) {
            return (entry.batch != 0) == inFlight && entry.pending == pending;
        }));
}

std::vector<Event> EventQueue::Select(bool pending, bool inFlight) const {
    std::vector<Event> events;
    for (const Entry& entry : _entries) {
        if ((entry.batch != 0) == inFlight && entry.pending == pending) {
            events.push_back(entry.event);
        }
    }
    return events;
}

std::vector<Event> EventQueue::All() const {
    std::vector<Event> events;
    events.reserve(_entries.size());
    std::transform(_entries.begin(), _entries.end(), std::back_inserter(events),
                   [](const Entry& entry) { return entry.event; });
    return events;
}

std::vector<Event> EventQueue::Pending() const {
    return Select(true, false);
}

std::vector<Event> EventQueue::Stored() const {
    return Select(false, false);
}

std::size_t EventQueue::PendingCount() const {
    return Count(true, false);
}

std::size_t EventQueue::StoredCount() const {
    return Count(false, false);
}

std::size_t EventQueue::InFlightCount() const {
    // TakeBatch clears pending, so an entry in flight is in neither of the two counts.
    return _entries.size() - PendingCount() - StoredCount();
}

} // namespace Talvo::Kit::EventKit
