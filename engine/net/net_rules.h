// What every transport of NetServer answers alike (internal to engine/net).
#pragma once

#include <string>

namespace pulley::detail {

inline constexpr const char* kUnreachableText =
    "Cannot resolve destination host: the network is off";
inline constexpr const char* kInsecureText = "Insecure connection not allowed";

/// localhost, ::1 (bracketed or not) and 127.0.0.0/8 in dotted form, in any case.
bool IsLoopbackHost(std::string host);

} // namespace pulley::detail
