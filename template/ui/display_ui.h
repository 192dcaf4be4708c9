// DisplayUI: a plain text label (the level numbers on either side of the progress bar).
//
// Authored fields: "_rect" (RectTransform), "_displayText" (Label).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/ref.h"

#include <string>

namespace pulley {
class Label;
class RectTransform;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class DisplayUI : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<DisplayUI>& fields);

    const pulley::Ref<pulley::RectTransform>& Rect() const { return _rect; }

    /// Shows `display` as the label's text.
    void SetDisplay(std::string display);
    /// As above; throws NullArgumentError ("Object is null") for a null pointer, changing nothing.
    void SetDisplay(const char* display);

private:
    pulley::Ref<pulley::RectTransform> _rect;
    pulley::Ref<pulley::Label> _displayText;
};

} // namespace Talvo::PrototypeTemplate
