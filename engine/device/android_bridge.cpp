/*
 * Guards string calls on Java objects: handle 0 throws here and never reaches the bridge.
 */
#include "engine/device/android_bridge.h"

namespace pulley {

std::optional<std::string> AndroidJavaObject::CallString(std::string_view method) const {
    if (_handle == 0) {
        throw std::logic_error("a method call on a null Java object");
    }
    return _bridge->CallStringMethod(_handle, method);
}

} // namespace pulley
