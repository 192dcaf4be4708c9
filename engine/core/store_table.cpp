/*
 * Pairs an insertion-ordered vector with a hash index of positions; Set, Remove and Clear change
 * both, so each key's index stays its place in _entries.
 */
#include "engine/core/store_table.h"

namespace pulley {

const StoreValue* StoreTable::Find(std::string_view key) const {
    const auto found = _index.find(std::string(key));
    return found == _index.end() ? nullptr : &_entries[found->second].second;
}

void StoreTable::Set(std::string key, StoreValue value) {
    const auto found = _index.find(key);
    if (found != _index.end()) {
        _entries[found->second].second = std::move(value);
        return;
    }
    // The size before the append is the new entry's position. The key is copied here and moved
    // only afterwards.
    _index.emplace(key, _entries.size());
    _entries.emplace_back(std::move(key), std::move(value));
}

bool StoreTable::Remove(std::string_view key) {
    const auto found = _index.find(std::string(key));
    if (found == _index.end()) {
        return false;
    }
    const std::size_t position = found->second;
    _index.erase(found);
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing closes the gap: removing position 1 of three entries turns index 2 into 1. Removal
    // therefore takes linear time.
    for (auto& [name, index] : _index) {
        if (index > position) {
            --index;
        }
    }
    return true;
}

void StoreTable::Clear() {
    _entries.clear();
    _index.clear();
}

} // namespace pulley
