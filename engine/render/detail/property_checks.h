// Argument checks shared by materials and property blocks.
#pragma once

#include "engine/core/types.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pulley::detail {

/// Throws std::invalid_argument naming `owner` when a property name is empty.
inline void CheckPropertyName(std::string_view name, const std::string& owner) {
    if (name.empty()) {
        throw std::invalid_argument("a property of " + owner + " needs a non-empty name");
    }
}

inline void CheckFiniteColor(const Color& value, std::string_view name) {
    if (!std::isfinite(value.r) || !std::isfinite(value.g) || !std::isfinite(value.b) ||
        !std::isfinite(value.a)) {
        throw std::invalid_argument("colour '" + std::string(name) + "' must be finite");
    }
}

inline void CheckFiniteFloat(float value, std::string_view name) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("float '" + std::string(name) + "' must be finite");
    }
}

} // namespace pulley::detail
