// The render server's lists of components, held by handle so a component that vanished without
// telling the server (its world is tearing down) is skipped instead of touched.
//
// A crowd brings thousands of renderers in and out in one frame, so adding and removing must not
// search the list: each entry is found by its handle's identity (the object's lifeline, which the
// list's own handle keeps unique), removal leaves a hole, and the holes are closed up once they
// outnumber the entries, which keeps the order of addition at an amortised constant cost.
#pragma once

#include "engine/core/ref.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace pulley::detail {

template <class T>
class TrackedList {
public:
    void Add(T& item) {
        Ref<T> handle(item);
        const auto [where, added] = _index.try_emplace(handle.Identity(), _items.size());
        if (added) {
            _items.push_back(std::move(handle));
        }
    }
    void Remove(const T& item) {
        const auto where = _index.find(item.GetLifeline().get());
        if (where == _index.end()) {
            return;
        }
        _items[where->second].Reset();
        _index.erase(where);
        ++_holes;
        if (_holes > _index.size()) {
            Compact();
        }
    }
    /// The live items in the order they were added.
    std::vector<T*> Live() const {
        std::vector<T*> live;
        live.reserve(_index.size());
        for (const Ref<T>& r : _items) {
            if (T* item = r.Get()) {
                live.push_back(item);
            }
        }
        return live;
    }

private:
    /// Drops the holes and the entries whose object is gone, keeping the others in order.
    void Compact() {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            Ref<T>& entry = _items[i];
            if (entry.Identity() == nullptr) {
                continue; // a hole
            }
            if (!entry.IsAlive()) {
                _index.erase(entry.Identity());
                continue;
            }
            _index[entry.Identity()] = kept;
            if (kept != i) {
                _items[kept] = std::move(entry);
            }
            ++kept;
        }
        _items.resize(kept);
        _holes = 0;
    }

    std::vector<Ref<T>> _items;
    std::unordered_map<const void*, std::size_t> _index;
    std::size_t _holes = 0;
};

} // namespace pulley::detail
