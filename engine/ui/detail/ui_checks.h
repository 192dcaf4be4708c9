// Argument checks shared by the interface components' setters.
#pragma once

#include "engine/core/types.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace pulley::detail {

/// Throws std::invalid_argument "<what> must be finite" for NaN or infinity.
inline void RequireFinite(float value, const char* what) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument(std::string(what) + " must be finite");
    }
}

inline void RequireFinite(Vector2 value, const char* what) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
        throw std::invalid_argument(std::string(what) + " must be finite");
    }
}

inline void RequireFinite(Vector4 value, const char* what) {
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(value[i])) {
            throw std::invalid_argument(std::string(what) + " must be finite");
        }
    }
}

} // namespace pulley::detail
