// AttributionSdk: the install-attribution SDK, reduced to the five operations the event sender
// uses. The desktop build uses LocalAttributionSdk (local_attribution_sdk.h).
#pragma once

#include <optional>
#include <string>

namespace Talvo::Kit::EventKit {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual void SetIsDebug(bool debug) = 0;
    /// The developer key and the application identifier (empty in the Android build).
    virtual void InitSdk(const std::string& developerKey, const std::string& applicationId) = 0;
    virtual void SetCustomerUserId(const std::string& customerUserId) = 0;
    virtual void StartSdk() = 0;
    /// The SDK's own identifier of this device, or nullopt while it has none.
    virtual std::optional<std::string> GetAttributionId() const = 0;
};

} // namespace Talvo::Kit::EventKit
