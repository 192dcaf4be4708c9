// LocalGameAnalytics: the game-analytics SDK of the desktop build. It keeps every progression
// event it receives, in order, and logs each one ("[GameAnalytics] progression Start
// Level_00003").
#pragma once

#include "template/coordination/game_analytics_sdk.h"

#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate {

class LocalGameAnalytics final : public GameAnalyticsSdk {
public:
    struct ProgressionEvent {
        GAProgressionStatus status;
        std::string progression;
        friend bool operator==(const ProgressionEvent&, const ProgressionEvent&) = default;
    };

    void Initialize() override;
    void AddProgressionEvent(GAProgressionStatus status, const std::string& progression) override;

    bool IsInitialized() const { return _initialized; }
    const std::vector<ProgressionEvent>& ProgressionEvents() const { return _events; }

private:
    bool _initialized = false;
    std::vector<ProgressionEvent> _events;
};

} // namespace Talvo::PrototypeTemplate
