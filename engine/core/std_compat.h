// The parts of C++20 the WebAssembly build's standard library lacks, under their standard names.
//
// Debian's Emscripten 3.1.6 ships libc++ 13, which has no <coroutine> (only
// <experimental/coroutine>), no std::atomic<std::shared_ptr<T>>, no floating-point
// std::to_chars / std::from_chars and no std::bit_cast. The web build includes this header in
// every source (-include); routine.h includes it for <coroutine>. With a library that has them
// all (libstdc++ of the desktop build) it only includes <coroutine>.
//
// The floating-point conversions write and read exactly the texts the standard prescribes, so the
// JSON writer and the save store produce the same files in both builds:
//   - to_chars with a precision is printf's %e / %f / %g / %a (without "0x") in the "C" locale;
//     the C library's printf is exact (every digit of a double's expansion is right).
//   - from_chars reads the standard's pattern (no leading whitespace or "+", no "0x", "inf",
//     "infinity", "nan" and "nan(chars)" in any case), rounds correctly, and reports a value
//     that overflows to infinity or underflows to zero as result_out_of_range, leaving `value`
//     unchanged.
// The shortest round-trip forms (to_chars without a precision) are not provided: nothing uses
// them yet, and a call fails to compile in the web build rather than print different digits.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// Clang 14 finds the coroutine types through these names and warns that they came from
// std::experimental; the warning is about this bridge, not the code using it.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::noop_coroutine_promise;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif

#include <atomic>
#include <bit>
#include <charconv>
#include <memory>
#include <type_traits>

// libc++ before 14 declares none of the floating-point overloads.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define PULLEY_BRIDGE_FLOAT_CHARCONV 1
#endif

namespace pulley::compat {

/// True where std::to_chars / std::from_chars of floating point are the ones below.
#ifdef PULLEY_BRIDGE_FLOAT_CHARCONV
inline constexpr bool kFloatCharconvBridged = true;
#else
inline constexpr bool kFloatCharconvBridged = false;
#endif

/// to_chars of a float or double with a format and a precision, as the standard has it.
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                             int precision);
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format format,
                             int precision);
/// from_chars of a float or double, as the standard has it.
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format format = std::chars_format::general);

} // namespace pulley::compat

#ifdef PULLEY_BRIDGE_FLOAT_CHARCONV
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    return pulley::compat::ToChars(first, last, value, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format,
                                int precision) {
    return pulley::compat::ToChars(first, last, value, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return pulley::compat::FromChars(first, last, value, format);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format format = chars_format::general) {
    return pulley::compat::FromChars(first, last, value, format);
}
} // namespace std
#endif

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#if !defined(__cpp_lib_atomic_shared_ptr)
namespace std {
// Over the shared_ptr atomic free functions, which this library has (a lock per pointer).
template <class T>
struct atomic<shared_ptr<T>> {
    using value_type = shared_ptr<T>;
    static constexpr bool is_always_lock_free = false;

    constexpr atomic() noexcept = default;
    atomic(shared_ptr<T> desired) noexcept
        : _value(std::move(desired)) {}
    atomic(const atomic&) = delete;
    atomic& operator=(const atomic&) = delete;
    void operator=(shared_ptr<T> desired) noexcept { store(std::move(desired)); }

    bool is_lock_free() const noexcept { return false; }
    shared_ptr<T> load(memory_order = memory_order_seq_cst) const noexcept {
        return atomic_load(&_value);
    }
    operator shared_ptr<T>() const noexcept { return load(); }
    void store(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        atomic_store(&_value, std::move(desired));
    }
    shared_ptr<T> exchange(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        return atomic_exchange(&_value, std::move(desired));
    }
    bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired,
                               memory_order = memory_order_seq_cst) noexcept {
        return atomic_compare_exchange_weak(&_value, &expected, std::move(desired));
    }
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired,
                                 memory_order = memory_order_seq_cst) noexcept {
        return atomic_compare_exchange_strong(&_value, &expected, std::move(desired));
    }

private:
    shared_ptr<T> _value;
};
} // namespace std
#endif
