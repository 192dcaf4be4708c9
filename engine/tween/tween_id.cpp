/*
 * Object and component ids hold the lifeline got from the object, so two ids match when they share
 * one lifeline. Describe tests the held alternative in turn and falls through to "none" for an
 * unset id.
 */
#include "engine/tween/tween_id.h"

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace pulley {

TweenId::TweenId(const GameObject& object)
    : _value(object.GetLifeline()) {}

TweenId::TweenId(const Component& component)
    : _value(component.GetLifeline()) {}

bool operator==(const TweenId& a, const TweenId& b) {
    // Compares the held kind before the value, so the number 42 never equals the text "42".
    return a._value == b._value;
}

std::string TweenId::Describe() const {
    if (const auto* number = std::get_if<std::int64_t>(&_value)) {
        return std::to_string(*number);
    }
    if (const auto* text = std::get_if<std::string>(&_value)) {
        return "\"" + *text + "\"";
    }
    if (std::holds_alternative<std::shared_ptr<const Lifeline>>(_value)) {
        return "object";
    }
    return "none";
}

} // namespace pulley
