// FloatRange: an authored value that is either fixed or drawn uniformly between two bounds.
//
// Authored as a number (fixed) or as [min, max].
#pragma once

#include "engine/core/field_codec.h"
#include "engine/core/random.h"

namespace pulley {

struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    FloatRange() = default;
    /// Always `value`.
    FloatRange(float value) // NOLINT(google-explicit-constructor): a fixed value reads naturally
        : min(value)
        , max(value) {}
    FloatRange(float minValue, float maxValue)
        : min(minValue)
        , max(maxValue) {}

    bool IsFixed() const { return min == max; }
    /// A uniform draw in [min, max]; min, without drawing, when the bounds are equal.
    float Sample(Random& random) const { return random.Range(min, max); }

    friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

template <>
struct Codec<FloatRange> {
    static Applier<FloatRange> Compile(const Json& value, CompileContext& context) {
        if (value.is_number()) {
            return AssignApplier(FloatRange(value.get<float>()));
        }
        if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
            const float a = value[0].get<float>();
            const float b = value[1].get<float>();
            if (a > b) {
                context.Fail("a range [min, max] needs min <= max, got " + value.dump());
            }
            return AssignApplier(FloatRange(a, b));
        }
        context.Fail("expected a number or [min, max], got " + value.dump());
    }
};

} // namespace pulley
