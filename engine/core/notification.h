// Notifications: multicast lists of handlers, invoked synchronously in subscription order.
//
// The list is an immutable snapshot replaced on every change, so a handler that subscribes or
// unsubscribes while the notification is being raised changes the next raise, not this one.
// Raising with no subscriber does nothing. A handler that throws stops the raise and the
// exception reaches the caller of Invoke (the engine's hook guard logs it if nobody else does).
//
// AtomicNotification is the variant for a notification kept in static storage and shared by many
// owners: subscribing and unsubscribing replace the list with a compare-and-swap retry loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pulley {

using SubscriptionId = std::uint64_t;

namespace detail {

template <class... Args>
struct HandlerEntry {
    SubscriptionId id;
    std::function<void(Args...)> handler;
};

template <class... Args>
using HandlerList = std::vector<HandlerEntry<Args...>>;

template <class... Args>
std::shared_ptr<const HandlerList<Args...>>
WithHandler(const std::shared_ptr<const HandlerList<Args...>>& list, SubscriptionId id,
            std::function<void(Args...)> handler) {
    auto next = list ? std::make_shared<HandlerList<Args...>>(*list)
                     : std::make_shared<HandlerList<Args...>>();
    next->push_back({id, std::move(handler)});
    return next;
}

/// The list without `id`; nullptr when nothing is left; the same list when id is absent.
template <class... Args>
std::shared_ptr<const HandlerList<Args...>>
WithoutHandler(const std::shared_ptr<const HandlerList<Args...>>& list, SubscriptionId id) {
    if (!list) {
        return list;
    }
    auto next = std::make_shared<HandlerList<Args...>>(*list);
    std::erase_if(*next, [id](const auto& e) { return e.id == id; });
    if (next->size() == list->size()) {
        return list;
    }
    return next->empty() ? nullptr : std::shared_ptr<const HandlerList<Args...>>(std::move(next));
}

template <class... Args>
void InvokeAll(const std::shared_ptr<const HandlerList<Args...>>& list, Args... args) {
    if (!list) {
        return;
    }
    for (const auto& entry : *list) {
        entry.handler(args...);
    }
}

} // namespace detail

template <class... Args>
class Notification {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler at the end of the list; the id unsubscribes it. The same callable may be
    /// subscribed more than once and is then called once per subscription.
    SubscriptionId Subscribe(Handler handler) {
        const SubscriptionId id = _nextId++;
        _handlers = detail::WithHandler<Args...>(_handlers, id, std::move(handler));
        return id;
    }
    /// Returns whether the id was subscribed.
    bool Unsubscribe(SubscriptionId id) {
        auto next = detail::WithoutHandler<Args...>(_handlers, id);
        const bool removed = next != _handlers;
        _handlers = std::move(next);
        return removed;
    }
    bool HasSubscribers() const { return _handlers != nullptr; }
    std::size_t SubscriberCount() const { return _handlers ? _handlers->size() : 0; }
    void Clear() { _handlers.reset(); }

    /// Calls every handler in subscription order; nothing when there is none.
    void Invoke(Args... args) const {
        auto snapshot = _handlers;
        detail::InvokeAll<Args...>(snapshot, args...);
    }

private:
    std::shared_ptr<const detail::HandlerList<Args...>> _handlers;
    SubscriptionId _nextId = 1;
};

template <class... Args>
class AtomicNotification {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) {
        const SubscriptionId id = _nextId.fetch_add(1);
        auto current = _handlers.load();
        auto next = detail::WithHandler<Args...>(current, id, handler);
        while (!_handlers.compare_exchange_weak(current, next)) {
            next = detail::WithHandler<Args...>(current, id, handler);
        }
        return id;
    }
    bool Unsubscribe(SubscriptionId id) {
        auto current = _handlers.load();
        auto next = detail::WithoutHandler<Args...>(current, id);
        while (next != current && !_handlers.compare_exchange_weak(current, next)) {
            next = detail::WithoutHandler<Args...>(current, id);
        }
        return next != current;
    }
    bool HasSubscribers() const { return _handlers.load() != nullptr; }
    std::size_t SubscriberCount() const {
        auto list = _handlers.load();
        return list ? list->size() : 0;
    }
    void Clear() { _handlers.store(nullptr); }

    void Invoke(Args... args) const { detail::InvokeAll<Args...>(_handlers.load(), args...); }

private:
    std::atomic<std::shared_ptr<const detail::HandlerList<Args...>>> _handlers;
    std::atomic<SubscriptionId> _nextId{1};
};

} // namespace pulley
