// IProtoTimeManager: how long the app has been open and how long the player has played, over all
// runs, plus the current level's duration. All times are real (unscaled) seconds.
#pragma once

namespace Talvo::PrototypeTemplate {

class IProtoTimeManager {
public:
    virtual ~IProtoTimeManager() = default;

    virtual float TotalAppTime() const = 0;
    virtual float TotalPlayedTime() const = 0;
    virtual float LevelTime() const = 0;
    virtual void StartTrackingAppTime() = 0;
    virtual void StartTrackingLevelTime() = 0;
    virtual void StopTrackingLevelTime() = 0;
    virtual void PauseTrackingLevelTime() = 0;
    virtual void ResumeTrackingLevelTime() = 0;
};

} // namespace Talvo::PrototypeTemplate
