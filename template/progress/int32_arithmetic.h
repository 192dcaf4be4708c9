// 32-bit integer arithmetic of the counters that stops at the ends of the range instead of
// wrapping: a level of 2147483647 won once more stays 2147483647 rather than turning into the
// lowest negative number, which no level, amount or cost can mean.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Talvo::PrototypeTemplate::detail {

inline std::int32_t SaturateToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    return SaturateToInt32(std::int64_t{a} + std::int64_t{b});
}

inline std::int32_t SaturatingSubtract(std::int32_t a, std::int32_t b) {
    return SaturateToInt32(std::int64_t{a} - std::int64_t{b});
}

inline std::int32_t SaturatingMultiply(std::int32_t a, std::int32_t b) {
    return SaturateToInt32(std::int64_t{a} * std::int64_t{b});
}

} // namespace Talvo::PrototypeTemplate::detail
