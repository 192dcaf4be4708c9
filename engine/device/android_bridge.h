// AndroidBridge: the platform's bridge to the Android system classes (the Java side of the
// device), reduced to the calls the game makes: open a class, call a static method returning an
// object, read a static int field, call a method returning a string. Class and object handles are
// released through the bridge; AndroidJavaClass and AndroidJavaObject do it on every path.
//
// On Android this would sit on JNI. The desktop build uses AndroidBridgeStandIn
// (android_bridge_stand_in.h), which answers the same calls from the process and the settings.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pulley {

/// A failing bridge call: an unknown class, method or field, or the bridge itself unavailable.
class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An opaque handle the bridge hands out; 0 is Java's null (for objects) or no handle.
using JavaHandle = std::uint64_t;

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    /// Opens a class by its binary name ("java.util.Locale", "android.os.Build$VERSION").
    /// Throws AndroidBridgeError when it does not exist.
    virtual JavaHandle OpenClass(std::string_view className) = 0;
    /// Calls a static method without arguments that returns an object; 0 for null.
    virtual JavaHandle CallStaticObjectMethod(JavaHandle javaClass, std::string_view method) = 0;
    /// Reads a static int field.
    virtual std::int32_t GetStaticIntField(JavaHandle javaClass, std::string_view field) = 0;
    /// Calls a method without arguments that returns a String; nullopt for null.
    virtual std::optional<std::string> CallStringMethod(JavaHandle object,
                                                        std::string_view method) = 0;
    /// Releases a class or object handle; 0 and unknown handles are ignored. Never throws.
    virtual void Release(JavaHandle handle) noexcept = 0;
};

/// An object handle released when this goes out of scope. Null when the call returned null.
class AndroidJavaObject {
public:
    AndroidJavaObject(AndroidBridge& bridge, JavaHandle handle)
        : _bridge(&bridge)
        , _handle(handle) {}
    ~AndroidJavaObject() { _bridge->Release(_handle); }
    AndroidJavaObject(const AndroidJavaObject&) = delete;
    AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;

    bool IsNull() const { return _handle == 0; }
    /// Throws std::logic_error on a null object, AndroidBridgeError when the call fails.
    std::optional<std::string> CallString(std::string_view method) const;

private:
    AndroidBridge* _bridge;
    JavaHandle _handle;
};

/// A class handle, released when this goes out of scope (also when a call on it threw).
class AndroidJavaClass {
public:
    /// Throws AndroidBridgeError when the class does not exist.
    AndroidJavaClass(AndroidBridge& bridge, std::string_view className)
        : _bridge(&bridge)
        , _handle(bridge.OpenClass(className)) {}
    ~AndroidJavaClass() { _bridge->Release(_handle); }
    AndroidJavaClass(const AndroidJavaClass&) = delete;
    AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;

    /// The result may be null (check IsNull).
    AndroidJavaObject CallStaticObject(std::string_view method) const {
        return AndroidJavaObject(*_bridge, _bridge->CallStaticObjectMethod(_handle, method));
    }
    std::int32_t GetStaticInt(std::string_view field) const {
        return _bridge->GetStaticIntField(_handle, field);
    }

private:
    AndroidBridge* _bridge;
    JavaHandle _handle;
};

} // namespace pulley
