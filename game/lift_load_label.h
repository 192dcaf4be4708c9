// LiftLoadLabel: the badge above an open cabin that reads its load against its capacity ("7/12"),
// so a player sees how much room is left without judging the cabin's colour.
//
// Every frame, after the physics (so an entry shows in the frame it happens): the badge shows
// while the lift is open and in play (state Normal, entrance open) and while it falls; otherwise
// it is hidden (in the pit, arriving, closing, away). Its text is the weight inside, bonus
// passengers included, over the capacity, both as whole numbers ("0/10" before the first
// arrival). At exactly the capacity, and past it, the badge turns to its "full" look (light
// backing, dark text) and pulses, so "full" and "one short" differ in brightness and motion, not
// only in hue.
//
// Authored fields: "_lift" (LiftManager), "_text" (Label), "_back" (Image), "_backColor",
// "_textColor" (the look with room left), "_fullBackColor", "_fullTextColor" (the full look),
// "_pulseScale" (largest scale of the full pulse, default 1.18), "_pulseSeconds" (one pulse,
// default 0.5, unscaled time). The object scales itself while it pulses.
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"
#include "engine/core/types.h"

#include <string>

namespace pulley {
class Image;
class Label;
} // namespace pulley

class LiftManager;

class LiftLoadLabel : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<LiftLoadLabel>& fields);

    /// "7/12": the weight and the capacity as whole numbers (a part weight is rounded up: it
    /// takes a place).
    static std::string LoadText(float weight, float capacity);
    /// The lift holds its capacity or more.
    static bool IsFull(float weight, float capacity);

    /// Reads the lift now (the frame's Update does the same).
    void Refresh();

    bool Shown() const { return _shown; }
    bool ShowsFull() const { return _full; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Show(bool shown);

    pulley::Ref<LiftManager> _lift;
    pulley::Ref<pulley::Label> _text;
    pulley::Ref<pulley::Image> _back;
    pulley::Color _backColor{0.04f, 0.1f, 0.2f, 0.8f};
    pulley::Color _textColor{1.0f};
    pulley::Color _fullBackColor{1.0f};
    pulley::Color _fullTextColor{0.04f, 0.1f, 0.2f, 1.0f};
    float _pulseScale = 1.18f;
    float _pulseSeconds = 0.5f;

    bool _shown = true;
    bool _full = false;
};
