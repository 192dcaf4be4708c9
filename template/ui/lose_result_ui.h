// LoseResultUI: what the lose window says about the level just lost: what ended it (a lift
// overloaded, or the crowd ran out before enough were delivered) and how many were delivered of
// how many were needed.
//
// Show(cause, delivered, needed) writes both lines at once. The count line is _countFormat with
// "{delivered}" and "{needed}" replaced by the numbers (plain substitution: nothing else in the
// text is read as a placeholder).
//
// Authored fields: "_causeText", "_countText" (Labels), "_overloadText" (the cause line after a
// fall), "_shortText" (after too few deliveries), "_countFormat".
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_codec.h"
#include "engine/core/ref.h"

#include <string>

namespace pulley {
class Label;
}

namespace Talvo::PrototypeTemplate {

class LoseResultUI : public pulley::Behaviour {
public:
    enum class Cause { Overload, TooFewDelivered };

    static void Describe(pulley::FieldTable<LoseResultUI>& fields);

    void Show(Cause cause, int delivered, int needed);

    /// The count line for these numbers.
    std::string CountText(int delivered, int needed) const;

private:
    pulley::Ref<pulley::Label> _causeText;
    pulley::Ref<pulley::Label> _countText;
    std::string _overloadText = "A LIFT WAS OVERLOADED";
    std::string _shortText = "TOO FEW DELIVERED";
    std::string _countFormat = "{delivered} / {needed} DELIVERED";
};

} // namespace Talvo::PrototypeTemplate
