// KeyCode: the keyboard keys a desktop run of the game reads, and the names scripts call them.
//
// A mobile game only needs a small keyboard on the desktop (debug keys, a back button on Escape,
// arrows for testing), so the set is deliberately short. Backends translate their window system's
// keys into these; keys with no KeyCode are dropped by the backend.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pulley {

// clang-format off
enum class KeyCode : std::uint8_t {
    // Letters, by key position on a US layout (the backend maps its layout onto these).
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // The digit row above the letters (not the keypad).
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Space, Return, Escape, Tab, Backspace, Backquote,
    LeftShift, RightShift, LeftControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};
// clang-format on

/// Number of KeyCode values; they run contiguously from 0 (KeyCode::A) to kKeyCodeCount - 1.
inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::F12) + 1;

namespace detail {

/// Indexed by KeyCode; each name is the enumerator's own spelling.
inline constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames = {
    "A",      "B",         "C",          "D",         "E",         "F",          "G",
    "H",      "I",         "J",          "K",         "L",         "M",          "N",
    "O",      "P",         "Q",          "R",         "S",         "T",          "U",
    "V",      "W",         "X",          "Y",         "Z",         "Alpha0",     "Alpha1",
    "Alpha2", "Alpha3",    "Alpha4",     "Alpha5",    "Alpha6",    "Alpha7",     "Alpha8",
    "Alpha9", "LeftArrow", "RightArrow", "UpArrow",   "DownArrow", "Space",      "Return",
    "Escape", "Tab",       "Backspace",  "Backquote", "LeftShift", "RightShift", "LeftControl",
    "F1",     "F2",        "F3",         "F4",        "F5",        "F6",         "F7",
    "F8",     "F9",        "F10",        "F11",       "F12",
};

// A short initializer list would leave empty names at the end without any diagnostic.
static_assert(std::none_of(kKeyNames.begin(), kKeyNames.end(),
                           [](std::string_view name) { return name.empty(); }),
              "every KeyCode needs a name");

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace detail

/// The key's name as scripts spell it: "A", "Alpha1", "LeftArrow", "Space", "Backquote", "F1".
/// Throws std::invalid_argument for a value outside the enumeration.
inline std::string_view KeyName(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    if (index >= kKeyCodeCount) {
        throw std::invalid_argument("KeyName: " + std::to_string(index) + " is not a KeyCode");
    }
    return detail::kKeyNames[index];
}

/// The key called `name`, ignoring ASCII case ("space", "SPACE" and "Space" are all Space);
/// std::nullopt when no key has that name. Accepts exactly the names KeyName returns.
inline std::optional<KeyCode> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
        if (detail::EqualsIgnoringAsciiCase(detail::kKeyNames[i], name)) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

} // namespace pulley
