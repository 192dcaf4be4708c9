// RopeView: draws a rope as a cylinder stretched between its first and last points.
//
// The renderer on this object draws the primitive Cylinder (diameter 1, height 2 along Y); every
// frame, after physics, the object is placed at the midpoint of the rope's ends, turned along
// them and scaled to their distance and _width, from the frame it is created in on. Before the
// rope's simulation exists its anchors stand in for its ends.
//
// Authored fields: "_rope" (Rope), "_width" (world units, default 0.08).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"

namespace pulley {
class Rope;
}

class RopeView : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<RopeView>& fields);

    /// Places the cylinder now.
    void Refresh();

protected:
    void Awake() override;
    void Update() override;

private:
    pulley::Ref<pulley::Rope> _rope;
    float _width = 0.08f;
};
