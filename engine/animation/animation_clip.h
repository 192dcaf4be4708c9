// AnimationClip: curves over time, each driving one float of the animated object or of one of its
// children. Clips are authored inside an animator's controller (animator_controller.h):
//
//   {"loop": false, "curves": [
//       {"component": "LiftManager", "property": "_liftHeight", "curve": [[0, -1], [1.5, 0]]},
//       {"path": "Cabin/DoorLeft", "component": "Transform", "property": "localScale.x",
//        "curve": [[0, 0], [0.5, 1]]}]}
#pragma once

#include "engine/core/curve.h"
#include "engine/core/field_table_fwd.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

/// The properties a clip can drive on a Transform, all local: position in parent units, scale,
/// and Euler angles in degrees (applied about Z, then X, then Y).
inline constexpr std::array<std::string_view, 9> kTransformAnimatedProperties = {
    "localPosition.x",    "localPosition.y",    "localPosition.z",
    "localScale.x",       "localScale.y",       "localScale.z",
    "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};

/// One curve and the value it drives.
struct CurveBinding {
    /// The driven object: "" or "." for the animator's own object, else a path of child names
    /// below it ("Cabin/DoorLeft").
    std::string path;
    /// "Transform", or the type name of a component that implements Animatable ("LiftManager";
    /// a namespace may be left out: "Gauge" matches "game::Gauge").
    std::string component;
    /// A Transform property (kTransformAnimatedProperties) or one the component offers.
    std::string property;
    /// The value over the clip's time in seconds.
    AnimationCurve curve;

    static void Describe(FieldTable<CurveBinding>& fields);
};

struct AnimationClip {
    std::vector<CurveBinding> curves;
    /// Seconds; 0 (default) means the time of the last key of any curve.
    float lengthSeconds = 0.0f;
    /// Start over at the end (true), or hold the last values (false, default).
    bool loop = false;

    /// The clip's length in seconds (see lengthSeconds); 0 for a clip without keys.
    float Length() const;

    static void Describe(FieldTable<AnimationClip>& fields);
};

/// The index of a Transform property in kTransformAnimatedProperties, or -1.
int TransformPropertyIndex(std::string_view property);

} // namespace pulley
