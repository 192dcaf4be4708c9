// IEventSender: the reporting entry point the game coordinator holds.
#pragma once

#include "base-kit/Devices/installation_id_provider.h"

#include <memory>
#include <optional>
#include <string>

namespace Talvo::Kit::EventKit {

class IEventSender {
public:
    virtual ~IEventSender() = default;

    /// Loads the persisted events, starts the attribution SDK and asks for the advertising
    /// identifier. See EventSender.
    virtual void
    Initialize(std::shared_ptr<Kit::BaseKit::InstallationIdProvider> installationIdProvider,
               bool prod, bool wwConfig, std::optional<std::string> attributionKey,
               std::string eventUrl, std::string xAppKey, std::string iOSAppId) = 0;
    /// The iOS tracking-transparency switch; a warning elsewhere.
    virtual void EnableTrackingTransparency(bool enabled) = 0;
    /// Builds, enriches and queues (or persists) one event.
    virtual void SendEvent(std::optional<std::string> eventType,
                           std::optional<std::string> value) = 0;
};

} // namespace Talvo::Kit::EventKit
