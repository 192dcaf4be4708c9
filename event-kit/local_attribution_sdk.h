// LocalAttributionSdk: the attribution SDK of the desktop build. It records and logs what it is
// given (the developer key is never logged, only its length) and keeps a stable identifier for
// this device in "<data folder>/attribution-device-id.txt": a random version 4 UUID made when the
// SDK is first started and read back at every later start. It has no identifier before its
// first StartSdk. A missing, unreadable or damaged identifier file is replaced by a new
// identifier (a warning is logged); if even that cannot be stored the identifier lives for this
// run only. Like any SDK it never throws into the game for its own files.
#pragma once

#include "engine/core/persistent_data_folder.h"
#include "event-kit/attribution_sdk.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Talvo::Kit::EventKit {

class LocalAttributionSdk final : public AttributionSdk {
public:
    static constexpr std::string_view DeviceIdFileName = "attribution-device-id.txt";
    using IdGenerator = std::function<std::string()>;

    /// `newId` makes a new identifier (default: a random version 4 UUID).
    explicit LocalAttributionSdk(pulley::PersistentDataFolder folder, IdGenerator newId = {});

    void SetIsDebug(bool debug) override;
    void InitSdk(const std::string& developerKey, const std::string& applicationId) override;
    void SetCustomerUserId(const std::string& customerUserId) override;
    void StartSdk() override;
    std::optional<std::string> GetAttributionId() const override { return _deviceId; }

    /// What the SDK received, in order ("SetIsDebug(false)", "InitSdk(<key>, <app id>)",
    /// "SetCustomerUserId(<id>)", "StartSdk()").
    const std::vector<std::string>& Calls() const { return _calls; }
    bool IsDebug() const { return _debug; }
    const std::string& DeveloperKey() const { return _developerKey; }
    const std::string& CustomerUserId() const { return _customerUserId; }
    bool IsStarted() const { return _started; }

private:
    std::string LoadOrMakeDeviceId();

    pulley::PersistentDataFolder _folder;
    IdGenerator _newId;
    std::vector<std::string> _calls;
    bool _debug = false;
    std::string _developerKey;
    std::string _customerUserId;
    bool _started = false;
    std::optional<std::string> _deviceId;
};

} // namespace Talvo::Kit::EventKit
