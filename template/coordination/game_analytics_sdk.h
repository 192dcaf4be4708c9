// GameAnalyticsSdk: the game-analytics SDK, reduced to what the coordinator calls: initialise,
// and progression events with a status and a name ("Level_00003"). The desktop build uses
// LocalGameAnalytics (local_game_analytics.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Talvo::PrototypeTemplate {

enum class GAProgressionStatus : std::int32_t {
    Undefined = 0,
    Start = 1,
    Complete = 2,
    Fail = 3,
};

constexpr std::array<std::string_view, 4> EnumNames(GAProgressionStatus) {
    return {"Undefined", "Start", "Complete", "Fail"};
}

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;
    /// Reads the SDK's own settings; no arguments.
    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(GAProgressionStatus status,
                                     const std::string& progression) = 0;
};

} // namespace Talvo::PrototypeTemplate
