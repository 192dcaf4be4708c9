/*
 * Checks that a notification calls its handlers in subscription order, and that AtomicNotification
 * keeps its list intact when several threads change it at once. Subscribe returns an id that
 * Unsubscribe later takes, and Invoke passes its arguments to the handlers subscribed when the
 * raise began.
 */
#include "engine/core/notification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace pulley {
namespace {

using ::testing::ElementsAre;

TEST(Notification, CallsHandlersInSubscriptionOrder) {
    Notification<int> validated;
    std::vector<std::string> calls;
    validated.Subscribe([&](int n) { calls.push_back("first " + std::to_string(n)); });
    const SubscriptionId second =
        validated.Subscribe([&](int n) { calls.push_back("second " + std::to_string(n)); });
    validated.Invoke(3);
    EXPECT_TRUE(validated.Unsubscribe(second));
    // An id works once: removing it again returns false and leaves the other handlers alone.
    EXPECT_FALSE(validated.Unsubscribe(second));
    validated.Invoke(4);
    EXPECT_THAT(calls, ElementsAre("first 3", "second 3", "first 4"));
}

TEST(Notification, WithoutSubscribersNothingIsCalled) {
    Notification<> empty;
    EXPECT_FALSE(empty.HasSubscribers());
    empty.Invoke();
    const SubscriptionId id = empty.Subscribe([] {});
    EXPECT_TRUE(empty.HasSubscribers());
    empty.Unsubscribe(id);
    EXPECT_FALSE(empty.HasSubscribers()) << "the last unsubscribe empties the list";
}

TEST(Notification, ChangesDuringARaiseApplyToTheNextRaise) {
    Notification<> raised;
    std::vector<std::string> calls;
    // Declared before the handler, which captures it by reference, and filled in before the first
    // Invoke reads it.
    SubscriptionId self = 0;
    self = raised.Subscribe([&] {
        calls.push_back("a");
        raised.Unsubscribe(self);
        raised.Subscribe([&] { calls.push_back("late"); });
    });
    raised.Subscribe([&] { calls.push_back("b"); });
    // The first raise gives "a", "b": "a" removes itself and adds "late", which has to wait. The
    // second gives "b", "late".
    raised.Invoke();
    raised.Invoke();
    EXPECT_THAT(calls, ElementsAre("a", "b", "b", "late"));
}

TEST(Notification, TheSameCallableSubscribedTwiceIsCalledTwice) {
    Notification<> raised;
    int count = 0;
    auto handler = [&] { ++count; };
    raised.Subscribe(handler);
    raised.Subscribe(handler);
    raised.Invoke();
    EXPECT_EQ(count, 2);
}

TEST(AtomicNotification, ConcurrentSubscriptionsAreNeverLost) {
    AtomicNotification<float, float, float> shared;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    // Each thread writes to its own inner vector, so the ids need no lock. The outer vector has
    // its final size before the threads start.
    std::vector<std::vector<SubscriptionId>> ids(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 250; ++i) {
                ids[t].push_back(shared.Subscribe([&](float, float, float) { ++calls; }));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Four threads with 250 subscriptions each make 1000; a lost update would lower the count.
    EXPECT_EQ(shared.SubscriberCount(), 1000u);
    shared.Invoke(1, 2, 3);
    EXPECT_EQ(calls.load(), 1000);

    threads.clear();
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (SubscriptionId id : ids[t]) {
                shared.Unsubscribe(id);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(shared.HasSubscribers());
}

} // namespace
} // namespace pulley
