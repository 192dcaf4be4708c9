/*
 * Plays the tap sound and runs the given callbacks when a button is pressed. Awake subscribes the
 * sound and Init adds callbacks to the same OnClick. The sound therefore comes first as long as
 * Awake has run before Init.
 */
#include "template/ui/button_ui.h"

#include "base-kit/Utils/precondition.h"
#include "engine/audio/audio_server.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "template/progress/template_sounds.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

void ButtonUI::Describe(pulley::FieldTable<ButtonUI>& fields) {
    fields.Field("_rect", &ButtonUI::_rect).Field("_button", &ButtonUI::_button);
}

void ButtonUI::Awake() {
    pulley::Button* button = _button.Get();
    if (button == nullptr) {
        return;
    }
    // The listener holds a Ref instead of this, so a press after the component is gone finds null
    // and does nothing.
    pulley::Ref<ButtonUI> self(this);
    button->OnClick.Subscribe([self] {
        if (ButtonUI* ui = self.Get()) {
            if (auto* audio = ui->GetWorld().FindServer<pulley::AudioServer>()) {
                audio->Play(TemplateSounds::Tap);
            }
        }
    });
}

void ButtonUI::Init(std::function<void()> callback) {
    Precondition::CheckNotNull(callback);
    _button->OnClick.Subscribe(std::move(callback));
}

} // namespace Talvo::PrototypeTemplate
