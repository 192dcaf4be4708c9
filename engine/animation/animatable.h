// Animatable: how a component offers float values for animation clips to drive.
//
//   class LiftManager : public Behaviour, public Animatable {
//   public:
//       AnimatedFloatSetter FindAnimatedFloat(std::string_view property) override {
//           if (property == "_liftHeight") return [this](float v) { _liftHeight = v; };
//           if (property == "_doorOpen") return [this](float v) { _doorOpen = v; };
//           return {};
//       }
//   };
//
// A clip binds a curve to (path, component type, property); the animator asks the component for
// the property's setter once, when it binds its clips, and calls it in FramePhase::Animation
// only while the component exists. Transforms need no such code: their local position, local
// scale and local Euler angles are built in (see animation_clip.h).
#pragma once

#include <functional>
#include <string_view>

namespace pulley {

/// Writes one animated value.
using AnimatedFloatSetter = std::function<void(float)>;

class Animatable {
public:
    virtual ~Animatable() = default;

    /// The setter of `property`, or an empty function when the component has no such animated
    /// property (the animator then reports the binding as an error once and skips it). The
    /// setter may capture `this`: it is never called after the component is gone.
    virtual AnimatedFloatSetter FindAnimatedFloat(std::string_view property) = 0;
};

} // namespace pulley
