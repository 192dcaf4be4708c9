// StoreTable: the entries of one save store, string keys to StoreValue, in insertion order.
//
// Keys compare exactly (case-sensitive bytes). Replacing a key's value keeps its place; a removed
// key that is set again goes last. Lookups are hashed, so a large hand-made file stays fast.
#pragma once

#include "engine/core/store_value.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pulley {

class StoreTable {
public:
    using Entry = std::pair<std::string, StoreValue>;

    /// The value of `key`, or nullptr. Valid until the table next changes.
    const StoreValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    /// Replaces the value of an existing key or adds the key at the end.
    void Set(std::string key, StoreValue value);
    /// Removes the key; returns false when it was absent.
    bool Remove(std::string_view key);
    void Clear();

    std::size_t Size() const { return _entries.size(); }
    bool Empty() const { return _entries.empty(); }
    /// Entries in insertion order.
    const std::vector<Entry>& Entries() const { return _entries; }

    friend bool operator==(const StoreTable& a, const StoreTable& b) {
        return a._entries == b._entries;
    }

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index; // key -> position in _entries
};

} // namespace pulley
