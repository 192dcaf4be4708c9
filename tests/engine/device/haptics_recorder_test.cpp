/*
 * Checks the haptics recorder, which keeps each accepted request in one list, in call order, and
 * writes one log line for it. Pulses and continuous effects share that list, and the counts pick
 * out one sort each. The log capture is created before anything is played so that it sees every
 * line.
 */
#include "engine/core/log.h"
#include "engine/device/haptics_recorder.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(HapticsRecorder, RecordsAndLogsEveryPulse) {
    ScopedLogCapture log;
    HapticsRecorder recorder;
    recorder.PlayPulse(HapticPulseKind::LightImpact);
    // None is recorded, counted and logged like the other kinds, not skipped.
    recorder.PlayPulse(HapticPulseKind::None);
    recorder.PlayContinuous({0.5f, 0.25f, 0.2f});

    ASSERT_EQ(recorder.Records().size(), 3u);
    EXPECT_EQ(recorder.Records()[0].kind, HapticPulseKind::LightImpact);
    EXPECT_FALSE(recorder.Records()[0].pulseOptions.fallBackToVibration);
    EXPECT_FALSE(recorder.Records()[0].pulseOptions.rumbleControllers);
    EXPECT_EQ(recorder.PulseCount(HapticPulseKind::LightImpact), 1u);
    EXPECT_EQ(recorder.PulseCount(HapticPulseKind::None), 1u);
    EXPECT_EQ(recorder.ContinuousCount(), 1u);
    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               {LogLevel::Info, "Haptic pulse LightImpact"},
                               {LogLevel::Info, "Haptic pulse None"},
                               {LogLevel::Info, "Continuous haptic: intensity 0.5, sharpness "
                                                "0.25, 0.2 s"},
                           }));
}

TEST(HapticsRecorder, ClampsContinuousValuesAndRefusesUnknownKinds) {
    ScopedLogCapture log;
    HapticsRecorder recorder;
    // Out-of-range values are clamped, not refused: intensity 1.5 is stored as 1, and the negative
    // sharpness and duration as 0.
    recorder.PlayContinuous({1.5f, -0.5f, -1.0f});
    const ContinuousHaptic played = recorder.Records().at(0).continuous;
    EXPECT_EQ(played.intensity, 1.0f);
    EXPECT_EQ(played.sharpness, 0.0f);
    EXPECT_EQ(played.durationSeconds, 0.0f);
    EXPECT_THROW(recorder.PlayPulse(static_cast<HapticPulseKind>(10)), std::invalid_argument);
    // The refused pulse left no record, so only the continuous one remains.
    EXPECT_EQ(recorder.Records().size(), 1u);
}

TEST(HapticPulseKind, HasTheTenKindsInOrder) {
    EXPECT_EQ(HapticPulseKindName(HapticPulseKind::Selection), "Selection");
    // The numbers are fixed as well as the names, so reordering the enumerators breaks this test.
    EXPECT_EQ(static_cast<int>(HapticPulseKind::RigidImpact), 7);
    EXPECT_EQ(HapticPulseKindName(static_cast<HapticPulseKind>(8)), "SoftImpact");
    EXPECT_EQ(HapticPulseKindName(static_cast<HapticPulseKind>(9)), "None");
    EXPECT_FALSE(IsHapticPulseKind(static_cast<HapticPulseKind>(-1)));
}

} // namespace
} // namespace pulley
