// TweenId: the tag a tween can carry so that a group of tweens can be killed or completed at once.
//
// An id is a whole number, a text, or a scene object or component. An object id names the object
// itself, not its address: it stays distinct from every other object even after the object is
// removed, and it does not keep the object alive or make the tween touch it.
#pragma once

#include "engine/core/ref.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace pulley {

class Component;
class GameObject;

class TweenId {
public:
    /// No id: matches nothing.
    TweenId() = default;
    template <std::integral I>
    requires(!std::same_as<I, bool>) TweenId(I number)
        : _value(static_cast<std::int64_t>(number)) {}
    TweenId(std::string text)
        : _value(std::move(text)) {}
    TweenId(std::string_view text)
        : _value(std::string(text)) {}
    TweenId(const char* text)
        : _value(std::string(text)) {}
    TweenId(const GameObject& object);
    TweenId(const Component& component);
    /// The handle's object; throws MissingReferenceError when it is gone.
    template <class T>
    TweenId(const Ref<T>& ref)
        : TweenId(*ref) {}

    bool IsSet() const { return !std::holds_alternative<std::monostate>(_value); }

    /// Same kind and same number, text or object.
    friend bool operator==(const TweenId& a, const TweenId& b);

    /// "42", "\"window\"", "object" or "none", for messages.
    std::string Describe() const;

private:
    std::variant<std::monostate, std::int64_t, std::string, std::shared_ptr<const Lifeline>> _value;
};

} // namespace pulley
