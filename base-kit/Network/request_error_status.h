// RequestErrorStatus: how one logical HTTP request (all its tries) ended.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Talvo::Kit::BaseKit::Network {

enum class RequestErrorStatus : std::int32_t {
    None = 0,                 // a response below 400 arrived in time
    HttpError = 1,            // a response of 400 or more, not retried (further)
    NetWorkError = 2,         // no response (connection, name resolution, abort), not retried
    TimeOut = 3,              // a time limit ran out
    NoInternetConnection = 4, // the platform reported the network unreachable
    Canceled = 5,             // stopped by Abort
};

constexpr std::array<std::string_view, 6> EnumNames(RequestErrorStatus) {
    return {"None", "HttpError", "NetWorkError", "TimeOut", "NoInternetConnection", "Canceled"};
}

} // namespace Talvo::Kit::BaseKit::Network
