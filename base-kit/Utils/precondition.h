// Precondition: the null-argument checks every constructor and Init of the kits and the template
// layer starts with.
//
// "Null" is whatever the argument's type can hold as nothing: a null raw or smart pointer, an
// empty std::function, an empty std::optional, a Ref whose object is gone.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Talvo::Kit::BaseKit::Utils {

/// A missing reference argument; what() is "Object is null" or the caller's message.
class NullArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class Precondition {
public:
    static constexpr std::string_view kObjectIsNull = "Object is null";

    /// Throws NullArgumentError("Object is null") when `reference` is null.
    template <class T>
    static void CheckNotNull(const T& reference) {
        CheckNotNull(reference, kObjectIsNull);
    }

    /// Throws NullArgumentError(message) when `reference` is null.
    template <class T>
    static void CheckNotNull(const T& reference, std::string_view message) {
        if (IsNull(reference)) {
            Fail(message);
        }
    }

private:
    template <class T>
    static bool IsNull(const T& reference) {
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return true;
        } else {
            static_assert(std::is_constructible_v<bool, const T&>,
                          "CheckNotNull needs a type that can be null (a pointer, a smart "
                          "pointer, std::function, std::optional or a Ref)");
            return !static_cast<bool>(reference);
        }
    }

    [[noreturn]] static void Fail(std::string_view message);
};

} // namespace Talvo::Kit::BaseKit::Utils
