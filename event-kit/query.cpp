/*
 * Builds a JSON POST for the event backend, sends it through the retry wrapper and turns the final
 * request into a QueryResult. POST packs its arguments into a shared PostOperation, whose
 * coroutine gets a wrapper from CreatePostWrapper and awaits it. The wrapper makes its requests
 * through a factory that calls CreatePostRequest, so they all carry the same body and headers.
 */
#include "event-kit/query.h"

#include "base-kit/Devices/build_flavour.h"
#include "engine/device/device_server.h"

namespace Talvo::Kit::EventKit {

using Kit::BaseKit::Network::WebRequestRetryWrapper;

// Exactly one of the two texts can be filled. The response is copied and the error moved, but the
// move happens only on failure, when the copy was not made. A failure without a text leaves both
// empty, so callers should test IsSuccess rather than ErrorString.
QueryResult::QueryResult(bool isSuccess, std::optional<std::string> resultString)
    : ResponseString(isSuccess ? resultString : std::nullopt)
    , ErrorString(isSuccess ? std::nullopt : std::move(resultString))
    , IsSuccess(isSuccess) {}

// Any target other than iOS reports "android", a desktop build included.
std::string Query::GetDeviceType() {
    return Kit::BaseKit::Devices::CurrentBuildFlavour().deviceTarget ==
                   Kit::BaseKit::Devices::DeviceTarget::Ios
               ? "ios"
               : "android";
}

void Query::AddCustomHeaders(pulley::HttpRequest& request,
                             const pulley::ApplicationInfo& application,
                             const std::string& xAppKey) {
    const std::string packageId = application.packageIdentifier.value_or("");
    const std::string deviceType = GetDeviceType();
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetRequestHeader("X-APP-ID", packageId);
    request.SetRequestHeader("X-Device-Type", deviceType);
    request.SetRequestHeader("X-App-Version", application.version);
    request.SetRequestHeader("X-App-Key", xAppKey);
    // An absent package identifier leaves the leading hyphen: version 1.2 on Android gives
    // "-android-1.2".
    request.SetRequestHeader("User-Agent",
                             packageId + "-" + deviceType + "-" + application.version);
}

std::shared_ptr<pulley::HttpRequest>
Query::CreatePostRequest(const pulley::ApplicationInfo& application, const std::string& uri,
                         const std::string& parameters, const std::string& xAppKey) {
    auto request = std::make_shared<pulley::HttpRequest>("POST", uri);
    request->SetBody(parameters);
    AddCustomHeaders(*request, application, xAppKey);
    return request;
}

std::shared_ptr<WebRequestRetryWrapper> Query::CreatePostWrapper(pulley::World& world,
                                                                 std::string uri,
                                                                 std::string parameters,
                                                                 std::string xAppKey) {
    // Copied once and owned by the factory below, so later tries do not depend on the DeviceServer
    // or on the caller's strings.
    pulley::ApplicationInfo application = world.GetServer<pulley::DeviceServer>().Application();
    return WebRequestRetryWrapper::Create(
        world,
        [application = std::move(application), uri = std::move(uri),
         parameters = std::move(parameters), xAppKey = std::move(xAppKey)] {
            // Passes the captures on without moving them, because a further try needs them again.
            return CreatePostRequest(application, uri, parameters, xAppKey);
        },
        nullptr, WebRequestRetryWrapper::UnimportantRequestTimeout,
        WebRequestRetryWrapper::StandardRequestTimeout);
}

namespace {

// One POST's arguments, kept alive by its routine. The routine is a member coroutine because
// clang 14 cannot build a free coroutine with -fsanitize=function under fuzzing coverage.
struct PostOperation {
    // Not owned: the world must outlive the routine.
    pulley::World* world;
    std::string uri;
    std::string parameters;
    std::string xAppKey;
    Query::Callback callback;

    pulley::Routine Run(std::shared_ptr<PostOperation> self);
};

// The coroutine frame holds self, which keeps this object and its callback alive across the
// suspension. The other strings are moved out at the start, so an operation can run only once.
pulley::Routine PostOperation::Run(std::shared_ptr<PostOperation> self) {
    const std::shared_ptr<WebRequestRetryWrapper> wrapper =
        Query::CreatePostWrapper(*world, std::move(uri), std::move(parameters), std::move(xAppKey));
    co_await wrapper->SendWebRequest();
    if (!callback) {
        co_return;
    }
    // Read after the await, when the wrapper has finished, so this is the request of the last try.
    // The local wrapper keeps it reachable while the callback runs.
    const pulley::HttpRequest& request = *wrapper->Request();
    if (request.HasNetworkError() || request.HasHttpError()) {
        callback(QueryResult(false, request.ErrorText()));
    } else {
        callback(QueryResult(true, request.ResponseText()));
    }
    (void)self;
}

} // namespace

pulley::Routine Query::POST(pulley::World& world, std::string uri, std::string parameters,
                            std::string xAppKey, Callback callback) {
    auto operation = std::make_shared<PostOperation>(PostOperation{
        &world, std::move(uri), std::move(parameters), std::move(xAppKey), std::move(callback)});
    // The operation is passed to its own routine because the local pointer ends with this call,
    // while the routine runs later.
    return operation->Run(operation);
}

} // namespace Talvo::Kit::EventKit
