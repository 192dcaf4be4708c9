/*
 * Ties clips and curve bindings to their authored field names, and gives the animator a clip's
 * length and the channel number of a transform property.
 */
#include "engine/animation/animation_clip.h"

#include "engine/core/field_codec.h"

#include <algorithm>

namespace pulley {

void CurveBinding::Describe(FieldTable<CurveBinding>& fields) {
    fields.Field("path", &CurveBinding::path)
        .Field("component", &CurveBinding::component)
        .Field("property", &CurveBinding::property)
        .Field("curve", &CurveBinding::curve);
}

void AnimationClip::Describe(FieldTable<AnimationClip>& fields) {
    fields.Field("curves", &AnimationClip::curves)
        .Field("lengthSeconds", &AnimationClip::lengthSeconds)
        .Field("loop", &AnimationClip::loop);
}

// An authored length wins even over later keys; without one, curves ending at 0.5 s and 1.5 s give
// 1.5.
float AnimationClip::Length() const {
    if (lengthSeconds > 0.0f) {
        return lengthSeconds;
    }
    float length = 0.0f;
    for (const CurveBinding& binding : curves) {
        if (!binding.curve.Empty()) {
            length = std::max(length, binding.curve.Keys().back().time);
        }
    }
    return length;
}

int TransformPropertyIndex(std::string_view property) {
    // The match is exact, and the index picks the channel Animator::Write reads: "localScale.y"
    // gives 4, the y of the scale.
    const auto* found = std::find(kTransformAnimatedProperties.begin(),
                                  kTransformAnimatedProperties.end(), property);
    return found == kTransformAnimatedProperties.end()
               ? -1
               : static_cast<int>(found - kTransformAnimatedProperties.begin());
}

} // namespace pulley
