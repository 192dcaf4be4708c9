// EventQueue: the events the sender holds until an answer settles them, oldest first, each in
// one of three places:
//
//   pending    handed over while online, waiting for the next send job (the in-memory queue);
//   stored     the persisted queue: handed over while offline, read from an earlier run's file,
//              or back from a batch that was not delivered;
//   in flight  in a batch whose post has not been answered yet.
//
// All of them together are what the event file holds, so a crash at any moment keeps every one;
// after a restart they all read back as stored, since no answer was seen for them. The order is
// the order in which the events were handed to the sender and never changes: a batch that comes
// back takes its events' old places, ahead of everything handed over since, and the bound on
// stored events drops the oldest stored ones.
//
//   EventQueue queue(300);
//   queue.AddPending(event);
//   EventQueue::Batch batch = queue.TakeBatch();   // pending, then stored
//   ...post batch.events...
//   queue.Settle(batch.id);                         // delivered or refused for good
//   queue.Requeue(batch.id);                        // or: back to the stored events
#pragma once

#include "event-kit/event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Talvo::Kit::EventKit {

class EventQueue {
public:
    /// Names a batch taken from the queue; 0 is no batch.
    using BatchId = std::uint64_t;

    struct Batch {
        BatchId id = 0;
        /// In body order: the pending events, then the stored ones, oldest first in each group.
        std::vector<Event> events;
    };

    /// At most `storedLimit` events are stored at once (pending and in-flight ones not counted).
    explicit EventQueue(std::size_t storedLimit);

    /// Replaces everything with `events` (an earlier run's file, oldest first), all stored; only
    /// the newest `storedLimit` are kept. Returns how many were dropped.
    std::size_t Load(std::vector<Event> events);
    void AddPending(Event event);
    /// Appends a stored event, first dropping the oldest stored one when the limit is reached.
    /// Returns how many were dropped (0 or 1).
    std::size_t AddStored(Event event);

    /// Takes every pending and stored event into a new batch, in flight until Settle or Requeue.
    /// With nothing to take, the batch is empty and its id is 0.
    Batch TakeBatch();
    /// Forgets a batch's events (delivered, or refused for good). Unknown ids are ignored.
    void Settle(BatchId id);
    /// Puts a batch's events back among the stored ones, each in its old place, then drops the
    /// oldest stored events past the limit. Returns how many were dropped.
    std::size_t Requeue(BatchId id);
    /// Moves every pending event to the stored ones (the end of a run), with the same bound.
    /// Returns how many were dropped.
    std::size_t StorePending();

    /// Every event held, oldest first: the event file's content.
    std::vector<Event> All() const;
    std::vector<Event> Pending() const;
    std::vector<Event> Stored() const;
    std::size_t Size() const { return _entries.size(); }
    std::size_t PendingCount() const;
    std::size_t StoredCount() const;
    std::size_t InFlightCount() const;

private:
    struct Entry {
        Event event;
        /// 0 while pending or stored; the batch that carries it while in flight.
        BatchId batch = 0;
        bool pending = false;
    };

    std::size_t Count(bool pending, bool inFlight) const;
    std::vector<Event> Select(bool pending, bool inFlight) const;
    std::size_t DropOldestStoredPast(std::size_t limit);

    std::size_t _storedLimit;
    std::vector<Entry> _entries;
    BatchId _lastBatch = 0;
};

} // namespace Talvo::Kit::EventKit
