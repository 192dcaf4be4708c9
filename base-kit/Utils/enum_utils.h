// EnumCustomStringName and EnumUtils: text names for enumeration values, with an optional custom
// name per value.
//
// An enumeration opts in by declaring, in its own namespace, a function found by argument lookup
// that lists its values:
//
//   enum class Store { Google, Apple };
//   constexpr std::array<EnumNameEntry<Store>, 2> EnumNameTable(Store) {
//       return {{{Store::Google, "Google", EnumCustomStringName("google_play")},
//                {Store::Apple, "Apple"}}};
//   }
//
// The custom name, when a value has one, is its text; otherwise its own name is.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Talvo::Kit::BaseKit {

/// The custom text of one enumeration value.
struct EnumCustomStringName {
    constexpr explicit EnumCustomStringName(std::string_view name)
        : customName(name) {}
    std::string_view customName;
};

template <class E>
struct EnumNameEntry {
    E value;
    /// The value's own name, as written in the enumeration.
    std::string_view name;
    std::optional<EnumCustomStringName> custom = std::nullopt;
};

template <class E>
concept EnumWithNameTable = std::is_enum_v<E> && requires(E e) {
    EnumNameTable(e);
};

class EnumUtils {
public:
    /// The custom name of `value`, else its own name. Throws std::invalid_argument for a value
    /// the table does not list.
    template <EnumWithNameTable E>
    static std::string GetEnumCustomStringName(E value) {
        for (const auto& entry : EnumNameTable(E{})) {
            if (entry.value == value) {
                return std::string(entry.custom ? entry.custom->customName : entry.name);
            }
        }
        throw std::invalid_argument("the enumeration lists no value " +
                                    std::to_string(static_cast<long long>(value)));
    }

    /// The value whose custom name is `name`, else the value whose own name is; custom names are
    /// searched first. Throws std::invalid_argument when none matches (exact, case-sensitive).
    template <EnumWithNameTable E>
    static E GetEnumFromCustomStringName(std::string_view name) {
        const auto table = EnumNameTable(E{});
        for (const auto& entry : table) {
            if (entry.custom && entry.custom->customName == name) {
                return entry.value;
            }
        }
        for (const auto& entry : table) {
            if (entry.name == name) {
                return entry.value;
            }
        }
        throw std::invalid_argument("no enumeration value is named '" + std::string(name) + "'");
    }
};

} // namespace Talvo::Kit::BaseKit
