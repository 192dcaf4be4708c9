// ProtoTimeManagerImpl: play-time tracking. A routine on the host adds each frame's real
// (unscaled) duration to the app total while app tracking is on, and to the level time and the
// played total while a level runs. The two totals live in the store "protoTimeManager_data" and
// reach the disk at a level start, end or pause only; time after the last of these in a run is
// not saved. The level time is never stored.
//
// Life cycle of the level state: idle (construction, Stop, Pause) <-> running (Start resets the
// level time, Resume keeps it). The frame the tracker is made in adds nothing.
#pragma once

#include "engine/core/persistent_data_folder.h"
#include "engine/core/routine.h"
#include "template/progress/data_manager_impl.h"
#include "template/progress/proto_time_manager.h"

#include <memory>
#include <string_view>

namespace pulley {
class Clock;
class Component;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class ProtoTimeManagerImpl final : public IProtoTimeManager {
public:
    static constexpr std::string_view ProtoTimeDataFileName = "protoTimeManager_data";
    static constexpr std::string_view TotalAppTimeKey = "total_app_time";
    static constexpr std::string_view TotalPlayedTimeKey = "total_played_time";

    /// Opens its store, reads both totals (0 when absent, or when the saved value is not a
    /// number: the store sets it aside) and starts the counting routine on `host`, which must
    /// not be null ("Object is null") and must be active to run it.
    ProtoTimeManagerImpl(pulley::Component* host, pulley::PersistentDataFolder folder);
    /// Stops the counting routine.
    ~ProtoTimeManagerImpl() override;
    ProtoTimeManagerImpl(const ProtoTimeManagerImpl&) = delete;
    ProtoTimeManagerImpl& operator=(const ProtoTimeManagerImpl&) = delete;

    float TotalAppTime() const override { return _totalAppTime; }
    float TotalPlayedTime() const override { return _totalPlayedTime; }
    float LevelTime() const override { return _levelTime; }
    /// App time accrues from the next frame on. Nothing is saved.
    void StartTrackingAppTime() override;
    /// Level time restarts at 0 and accrues; both totals are saved (a save that fails leaves
    /// them in memory, see DataManagerImpl).
    void StartTrackingLevelTime() override;
    /// Level time stops and keeps its value; both totals are saved.
    void StopTrackingLevelTime() override;
    /// Level time stops; both totals are saved.
    void PauseTrackingLevelTime() override;
    /// Level time accrues again, from its current value. Nothing is saved.
    void ResumeTrackingLevelTime() override;

private:
    pulley::Routine IncrementTimerRoutine();
    void IncrementTimers();
    float GetSavedData(std::string_view key);
    void Save();

    std::unique_ptr<DataManagerImpl> _eventKitDataManager;
    const pulley::Clock* _clock;
    float _totalAppTime = 0.0f;
    float _totalPlayedTime = 0.0f;
    float _levelTime = 0.0f;
    bool _trackAppTime = false;
    bool _trackLevel = false;
    pulley::RoutineHandle _routine;
};

} // namespace Talvo::PrototypeTemplate
