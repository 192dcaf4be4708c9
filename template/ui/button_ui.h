// ButtonUI: a push button that runs the actions given to Init when it is pressed.
//
// Every Init adds one more press listener and none is ever removed, so a button initialised
// twice runs its action twice per press. Presses come from the scene's interface event system
// (engine/ui/button.h). Each press plays the "tap" sound first, through the world's audio server
// when it has one (so the player's sound switch, which mutes it, holds here too).
//
// Authored fields: "_rect" (the button's RectTransform), "_button" (the Button).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"

#include <functional>

namespace pulley {
class Button;
class RectTransform;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class ButtonUI : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<ButtonUI>& fields);

    const pulley::Ref<pulley::RectTransform>& Rect() const { return _rect; }

    /// Adds a press listener that runs `callback`. Throws NullArgumentError ("Object is null")
    /// for an empty callback, before anything changes.
    void Init(std::function<void()> callback);

protected:
    void Awake() override;

private:
    pulley::Ref<pulley::RectTransform> _rect;
    pulley::Ref<pulley::Button> _button;
};

} // namespace Talvo::PrototypeTemplate
