// Ref<T>: a handle to a scene object or component that can tell whether it still exists.
//
// Scene objects and components are owned by the world; code that keeps one across frames keeps a
// Ref. Removal takes effect at the end of a frame: until then the handle still answers. Once the
// object is freed, the handle reads as gone (it compares equal to nullptr) and dereferencing it
// throws MissingReferenceError instead of touching freed memory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace pulley {

/// Shared between an object and every handle to it; cleared when the object is freed.
struct Lifeline {
    bool alive = true;
};

/// Thrown when code dereferences a handle whose object has been freed (or an empty handle).
class MissingReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {
[[noreturn]] void ThrowMissingReference(const std::type_info& type);
} // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    /// From a live object; T must expose `GetLifeline()` (GameObject and Component do).
    Ref(T* object) // NOLINT(google-explicit-constructor): mirrors the implicit pointer-to-handle
                   // use
        : _object(object)
        , _lifeline(object != nullptr ? object->GetLifeline() : nullptr) {}
    Ref(T& object)
        : Ref(&object) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : _object(other.Get())
        , _lifeline(other._lifeline) {
        if (_object == nullptr) {
            _lifeline.reset();
        }
    }

    /// True while the object exists (it may be scheduled for removal at the end of this frame).
    bool IsAlive() const { return _object != nullptr && _lifeline && _lifeline->alive; }
    explicit operator bool() const { return IsAlive(); }

    /// The object, or nullptr once it is gone. Valid for the current frame only.
    T* Get() const { return IsAlive() ? _object : nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    /// The same object viewed as a derived (or other) type; empty when it is not one.
    template <class U>
    Ref<U> As() const {
        if (!IsAlive()) {
            return {};
        }
        return Ref<U>(dynamic_cast<U*>(_object));
    }

    void Reset() {
        _object = nullptr;
        _lifeline.reset();
    }

    /// Two handles are equal when they name the same object (alive or not); a gone handle also
    /// equals nullptr.
    friend bool operator==(const Ref& a, const Ref& b) { return a._lifeline == b._lifeline; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.IsAlive(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    /// Identity that stays unique while any handle to the object exists (for hashing).
    const void* Identity() const { return _lifeline.get(); }

private:
    template <class U>
    friend class Ref;

    T& Checked() const {
        if (!IsAlive()) {
            detail::ThrowMissingReference(typeid(T));
        }
        return *_object;
    }

    T* _object = nullptr;
    std::shared_ptr<const Lifeline> _lifeline;
};

} // namespace pulley

template <class T>
struct std::hash<pulley::Ref<T>> {
    size_t operator()(const pulley::Ref<T>& ref) const noexcept {
        return std::hash<const void*>{}(ref.Identity());
    }
};
