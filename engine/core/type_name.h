// Readable names of C++ types for log lines and content errors.
#pragma once

#include <string>
#include <typeinfo>

namespace pulley {

/// The demangled name of a type ("pulley::Transform", "LiftManager").
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

} // namespace pulley
