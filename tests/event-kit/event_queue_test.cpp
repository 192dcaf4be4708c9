#include "event-kit/event_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Talvo::Kit::EventKit {
namespace {

Event Named(const std::string& name) {
    return Event::Builder("e", name).Build();
}

std::vector<std::string> Names(const std::vector<Event>& events) {
    std::vector<std::string> names;
    for (const Event& event : events) {
        names.push_back(event.Find("value")->AsString());
    }
    return names;
}

/// Plays a script on a queue: "p a" hands over a online (pending), "s a" offline (stored),
/// "take 1" takes a batch and calls it 1 (its body is checked against `bodies`), "fail 1" puts
/// batch 1 back, "ok 1" settles it, "end" stores the pending events (the end of a run).
struct Script {
    EventQueue queue;
    std::map<std::string, EventQueue::BatchId> batches;
    std::vector<std::vector<std::string>> bodies;

    explicit Script(std::size_t limit)
        : queue(limit) {}

    void Run(const std::string& script) {
        std::istringstream steps(script);
        std::string step;
        while (std::getline(steps, step, ';')) {
            std::istringstream words(step);
            std::string verb, name;
            words >> verb >> name;
            if (verb == "p") {
                queue.AddPending(Named(name));
            } else if (verb == "s") {
                queue.AddStored(Named(name));
            } else if (verb == "take") {
                EventQueue::Batch batch = queue.TakeBatch();
                batches[name] = batch.id;
                bodies.push_back(Names(batch.events));
            } else if (verb == "fail") {
                queue.Requeue(batches.at(name));
            } else if (verb == "ok") {
                queue.Settle(batches.at(name));
            } else if (verb == "end") {
                queue.StorePending();
            } else {
                FAIL() << "unknown step '" << step << "'";
            }
        }
    }
};

TEST(EventQueue, HoldsEveryUnsettledEventOldestFirst) {
    // a online, b offline, then a batch: its body puts the in-memory event first, but the queue
    // (and so the event file) keeps the order in which the events were handed over.
    Script s(300);
    s.Run("p a; s b; take 1");
    EXPECT_EQ(s.bodies, (std::vector<std::vector<std::string>>{{"a", "b"}}));
    EXPECT_EQ(Names(s.queue.All()), (std::vector<std::string>{"a", "b"})) << "in flight, kept";
    EXPECT_EQ(s.queue.InFlightCount(), 2u);
    EXPECT_TRUE(s.queue.Stored().empty());
    s.Run("ok 1");
    EXPECT_EQ(s.queue.Size(), 0u);
}

TEST(EventQueue, FailedBatchesGoBackToTheirPlaces) {
    const struct {
        const char* what;
        const char* script;
        std::vector<std::string> stored;
        std::vector<std::string> all; // the file: the stored events and those still pending
    } cases[] = {
        {"one failed batch, ahead of what was stored since",
         "p a; s b; take 1; s c; p d; fail 1",
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"two failed batches one after the other",
         "p a; take 1; s b; fail 1; p c; take 2; s d; fail 2",
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"overlapping batches failing in the order they left",
         "p a; take 1; s b; p c; take 2; s d; fail 1; fail 2",
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"overlapping batches, the later failing first",
         "p a; take 1; s b; p c; take 2; s d; fail 2; fail 1",
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
        {"one of two overlapping batches delivered",
         "p a; take 1; p b; take 2; s c; fail 2; ok 1",
         {"b", "c"},
         {"b", "c"}},
        {"the end of a run stores the waiting events in their places",
         "s a; p b; take 1; s c; p d; end; fail 1",
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        Script s(300);
        s.Run(c.script);
        EXPECT_EQ(Names(s.queue.Stored()), c.stored) << c.what;
        EXPECT_EQ(Names(s.queue.All()), c.all) << c.what;
    }
}

TEST(EventQueue, ASecondBatchTakesOnlyWhatIsNotInFlight) {
    Script s(300);
    s.Run("p a; s b; take 1; s c; p d; take 2");
    EXPECT_EQ(s.bodies, (std::vector<std::vector<std::string>>{{"a", "b"}, {"d", "c"}}));
    s.Run("take 3");
    EXPECT_EQ(s.bodies.back(), std::vector<std::string>{}) << "nothing left to take";
    EXPECT_EQ(s.batches.at("3"), 0u);
    EXPECT_EQ(Names(s.queue.All()), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(EventQueue, TheBoundDropsTheOldestStoredEvents) {
    const struct {
        const char* what;
        std::size_t limit;
        const char* script;
        std::vector<std::string> all;
    } cases[] = {
        {"a new offline event drops the oldest", 3, "s a; s b; s c; s d", {"b", "c", "d"}},
        {"in-flight and pending events are not counted",
         2,
         "s a; s b; take 1; s c; s d; p e",
         {"a", "b", "c", "d", "e"}},
        {"a failed batch coming back drops the oldest, its own included",
         3,
         "s a; p b; take 1; s c; s d; fail 1",
         {"b", "c", "d"}},
        {"a whole failed batch goes when it is the oldest",
         3,
         "s a; s b; take 1; s c; s d; s e; fail 1",
         {"c", "d", "e"}},
        {"the end of a run keeps the bound", 2, "s a; p b; p c; end", {"b", "c"}},
    };
    for (const auto& c : cases) {
        Script s(c.limit);
        s.Run(c.script);
        EXPECT_EQ(Names(s.queue.All()), c.all) << c.what;
    }
}

TEST(EventQueue, LoadKeepsTheNewestAsStored) {
    EventQueue queue(2);
    EXPECT_EQ(queue.Load({Named("a"), Named("b"), Named("c")}), 1u);
    EXPECT_EQ(Names(queue.Stored()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

} // namespace
} // namespace Talvo::Kit::EventKit
