/*
 * Accumulates app, level and played time from the unscaled frame delta, in a routine that runs on
 * the host component. Two flags decide which times a frame adds to, and the tracking calls switch
 * them. The constructor reads the stored totals before it starts the routine, so counting carries
 * on from earlier runs.
 */
#include "template/progress/proto_time_manager_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "template/progress/saved_value.h"

namespace Talvo::PrototypeTemplate {

namespace {

// Lets the null check run inside the initializer list, before the host is dereferenced for its
// clock.
const pulley::Clock& CheckedClock(pulley::Component* host) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(host);
    return host->GetClock();
}

} // namespace

ProtoTimeManagerImpl::ProtoTimeManagerImpl(pulley::Component* host,
                                           pulley::PersistentDataFolder folder)
    : _clock(&CheckedClock(host)) {
    _eventKitDataManager =
        std::make_unique<DataManagerImpl>(std::string(ProtoTimeDataFileName), std::move(folder));
    _totalAppTime = GetSavedData(TotalAppTimeKey);
    _totalPlayedTime = GetSavedData(TotalPlayedTimeKey);
    _routine = host->StartRoutine(IncrementTimerRoutine());
}

ProtoTimeManagerImpl::~ProtoTimeManagerImpl() {
    // The routine works on this object's members, so it must not be resumed once they are gone.
    _routine.Stop();
}

pulley::Routine ProtoTimeManagerImpl::IncrementTimerRoutine() {
    for (;;) {
        co_await pulley::NextFrame(); // the frame it starts in adds nothing
        IncrementTimers();
    }
}

void ProtoTimeManagerImpl::IncrementTimers() {
    // With both flags on, a frame of 0.02 seconds adds 0.02 to all three times; while a level is
    // paused only the app total can grow.
    const float delta = _clock->UnscaledDeltaTime();
    if (_trackAppTime) {
        _totalAppTime += delta;
    }
    if (_trackLevel) {
        _levelTime += delta;
        _totalPlayedTime += delta;
    }
}

float ProtoTimeManagerImpl::GetSavedData(std::string_view key) {
    return detail::ReadSavedValue(_eventKitDataManager.get(), std::string(key),
                                  pulley::ConvertToFloat32)
        .value_or(0.0f);
}

void ProtoTimeManagerImpl::Save() {
    _eventKitDataManager->SetData(std::string(TotalAppTimeKey), _totalAppTime);
    _eventKitDataManager->SetData(std::string(TotalPlayedTimeKey), _totalPlayedTime);
    _eventKitDataManager->SaveData();
}

void ProtoTimeManagerImpl::StartTrackingAppTime() {
    _trackAppTime = true;
}

void ProtoTimeManagerImpl::StartTrackingLevelTime() {
    _trackLevel = true;
    // Only the level time restarts; the played total keeps what earlier levels added.
    _levelTime = 0.0f;
    Save();
}

void ProtoTimeManagerImpl::StopTrackingLevelTime() {
    _trackLevel = false;
    Save();
}

void ProtoTimeManagerImpl::PauseTrackingLevelTime() {
    _trackLevel = false;
    Save();
}

void ProtoTimeManagerImpl::ResumeTrackingLevelTime() {
    _trackLevel = true;
}

} // namespace Talvo::PrototypeTemplate
