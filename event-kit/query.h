// Query: posts one text body to the event backend with the kit's request headers, through the
// retry wrapper (15 s per try, 30 s in all, the default retry decision), and reports the outcome
// to an optional callback.
//
// Request of every try: POST to the URI unchanged, the body's UTF-8 bytes as they are, response
// buffered, and the headers in this order:
//   Content-Type: application/json
//   X-APP-ID:      the package identifier (empty when the build has none)
//   X-Device-Type: "android" ("ios" in an iOS build)
//   X-App-Version: the application's version
//   X-App-Key:     the backend application key given
//   User-Agent:    package identifier "-" device type "-" version
#pragma once

#include "base-kit/Network/web_request_retry_wrapper.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/device/application_info.h"
#include "engine/net/http_request.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Talvo::Kit::EventKit {

/// The outcome of a query: the response text on success, the error text otherwise.
struct QueryResult {
    /// Puts resultString into ResponseString when isSuccess, into ErrorString otherwise.
    QueryResult(bool isSuccess, std::optional<std::string> resultString);

    const std::optional<std::string> ResponseString;
    const std::optional<std::string> ErrorString;
    const bool IsSuccess;
};

class Query {
public:
    using Callback = std::function<void(const QueryResult& result)>;

    /// The POST as a routine for the caller to start on the frame loop; nothing happens until it
    /// runs. The world must have a NetServer and a DeviceServer. With a callback, it receives
    /// IsSuccess false and the final request's error text when that request has a network or
    /// HTTP error, else IsSuccess true and the response text (also when the wrapper ended by its
    /// total limit or an abort, whose unfinished request carries neither flag). Never throws for
    /// a network outcome.
    static pulley::Routine POST(pulley::World& world, std::string uri, std::string parameters,
                                std::string xAppKey, Callback callback);

    /// The retry wrapper of one POST (limits above), made and not started, for callers that
    /// need its status. Throws std::logic_error when the world lacks a NetServer or a
    /// DeviceServer.
    static std::shared_ptr<Kit::BaseKit::Network::WebRequestRetryWrapper>
    CreatePostWrapper(pulley::World& world, std::string uri, std::string parameters,
                      std::string xAppKey);

    /// One try's request with the headers above.
    static std::shared_ptr<pulley::HttpRequest>
    CreatePostRequest(const pulley::ApplicationInfo& application, const std::string& uri,
                      const std::string& parameters, const std::string& xAppKey);

    /// "android", or "ios" in a build for iOS.
    static std::string GetDeviceType();

private:
    static void AddCustomHeaders(pulley::HttpRequest& request,
                                 const pulley::ApplicationInfo& application,
                                 const std::string& xAppKey);
};

} // namespace Talvo::Kit::EventKit
