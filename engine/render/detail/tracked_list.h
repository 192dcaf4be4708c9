// The render server's lists of components, held by handle so a component that vanished without
// telling the server (its world is tearing down) is skipped instead of touched.
#pragma once

#include "engine/core/ref.h"

#include <algorithm>
#include <vector>

namespace pulley::detail {

template <class T>
class TrackedList {
public:
    void Add(T& item) {
        if (std::none_of(_items.begin(), _items.end(),
                         [&item](const Ref<T>& r) { return r.Get() == &item; })) {
            _items.emplace_back(item);
        }
    }
    void Remove(const T& item) {
        std::erase_if(_items, [&item](const Ref<T>& r) { return !r || r.Get() == &item; });
    }
    /// The live items in the order they were added.
    std::vector<T*> Live() const {
        std::vector<T*> live;
        live.reserve(_items.size());
        for (const Ref<T>& r : _items) {
            if (T* item = r.Get()) {
                live.push_back(item);
            }
        }
        return live;
    }

private:
    std::vector<Ref<T>> _items;
};

} // namespace pulley::detail
