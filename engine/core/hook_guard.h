// The engine's last line against exceptions escaping game code: a hook, a routine step or a
// phase callback that throws is logged as an error and ends that call only; the frame goes on.
#pragma once

#include <exception>
#include <string>

namespace pulley {
class Component;
} // namespace pulley

namespace pulley::detail {

void LogEscapedException(const std::string& where, const std::exception* error);
/// "LiftManager.Update on 'Lift'".
std::string DescribeHook(const Component& component, const char* hook);

/// Runs call(); `where()` builds the description only when something escaped.
template <class Where, class F>
void InvokeGuarded(Where&& where, F&& call) noexcept {
    try {
        call();
    } catch (const std::exception& e) {
        LogEscapedException(where(), &e);
    } catch (...) {
        LogEscapedException(where(), nullptr);
    }
}

template <class F>
void InvokeHook(const Component& component, const char* hook, F&& call) noexcept {
    InvokeGuarded([&] { return DescribeHook(component, hook); }, std::forward<F>(call));
}

} // namespace pulley::detail
