// TutoWindow: the tutorial hint shown from the menu until the player's first input.
//
// It has no animation: Open passes through Opening to Opened and Close through Closing to Closed
// within the call. Opening places the tutorial camera so that one world unit is one screen pixel
// with the origin at the lower-left corner, enables it and shows the hint; closing disables the
// camera and hides the hint. A window without a hint component only switches its camera.
//
// Authored fields: those of WindowImpl, "_camera" (the orthographic Camera that draws the hint's
// trails). The hint is found by Init: the first component implementing ITutoUI on the window's
// object or its active children.
#pragma once

#include "template/ui/window_impl.h"

namespace pulley {
class Camera;
}

namespace Talvo::PrototypeTemplate {

class ITutoUI;

class TutoWindow : public WindowImpl {
public:
    static void Describe(pulley::FieldTable<TutoWindow>& fields);

    /// Closed (notifying a subscriber already present), then looks up the hint. Call once.
    void Init();

    /// The hint Init found, or nullptr (none, or removed since).
    ITutoUI* Tuto() const;

protected:
    void OpenInternal() override;
    void CloseInternal() override;

private:
    /// With W and H the screen size in pixels, each halved by integer division: the camera at
    /// (W/2, H/2) keeping its z, orthographic size H/2 (left as it is while H/2 is 0).
    void SetCamera();

    pulley::Ref<pulley::Camera> _camera;
    pulley::Ref<pulley::Component> _tuto;
};

} // namespace Talvo::PrototypeTemplate
