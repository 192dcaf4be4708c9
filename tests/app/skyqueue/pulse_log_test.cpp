/*
 * Checks the log that copies haptic requests from a recorder into a bounded list with times. The
 * tests play pulses on a HapticsRecorder and then call Follow, which takes what has come since its
 * last call and stamps it with the time passed in. The total goes on counting when old entries are
 * dropped or the recorder is cleared, so it can exceed the number of entries held.
 */
#include "app/skyqueue/pulse_log.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace skyqueue {
namespace {

using pulley::HapticPulseKind;
using pulley::HapticsRecorder;

// Drops the times so that a test can compare the order of all entries in one check.
std::vector<HapticPulseKind> Kinds(const PulseLog& log) {
    std::vector<HapticPulseKind> kinds;
    for (const PulseEntry& entry : log.Entries()) {
        kinds.push_back(entry.record.kind);
    }
    return kinds;
}

TEST(PulseLog, TakesOnlyTheRequestsNotSeenYetStampedWithTheFrameTheyCameIn) {
    pulley::ScopedLogCapture quiet; // the recorder logs a line per request
    HapticsRecorder device;
    PulseLog log;
    device.PlayPulse(HapticPulseKind::LightImpact);
    log.Follow(device, 1.5);
    device.PlayPulse(HapticPulseKind::Success);
    device.PlayPulse(HapticPulseKind::Warning);
    // Both pulses played since the last call get 2.25, the time of the look that found them. The
    // call at 3.0 must neither add an entry nor restamp these.
    log.Follow(device, 2.25);
    log.Follow(device, 3.0); // nothing new

    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_EQ(Kinds(log), (std::vector{HapticPulseKind::LightImpact, HapticPulseKind::Success,
                                       HapticPulseKind::Warning}));
    EXPECT_DOUBLE_EQ(log.Entries()[0].timeSeconds, 1.5);
    EXPECT_DOUBLE_EQ(log.Entries()[1].timeSeconds, 2.25);
    EXPECT_DOUBLE_EQ(log.Entries()[2].timeSeconds, 2.25);
    EXPECT_EQ(log.TotalSeen(), 3u);
}

TEST(PulseLog, KeepsTheNewestUpToItsCapacity) {
    pulley::ScopedLogCapture quiet; // the recorder logs a line per request
    HapticsRecorder device;
    PulseLog log(3);
    // Kinds 0..4 (Selection, Success, Warning, Failure, LightImpact): the last three stay.
    for (int kind = 0; kind < 5; ++kind) {
        device.PlayPulse(static_cast<HapticPulseKind>(kind));
        // The loop number doubles as the time, so kind 2 is stamped 2.0.
        log.Follow(device, kind);
    }
    EXPECT_EQ(Kinds(log), (std::vector{HapticPulseKind::Warning, HapticPulseKind::Failure,
                                       HapticPulseKind::LightImpact}));
    // Five requests into room for three push out kinds 0 and 1, which leaves the one from 2.0 s at
    // the front; the total still counts all five.
    EXPECT_DOUBLE_EQ(log.Entries().front().timeSeconds, 2.0);
    EXPECT_EQ(log.TotalSeen(), 5u);
}

TEST(PulseLog, ADeviceClearedSinceTheLastLookIsReadFromItsStart) {
    pulley::ScopedLogCapture quiet; // the recorder logs a line per request
    HapticsRecorder device;
    PulseLog log;
    device.PlayPulse(HapticPulseKind::Selection);
    device.PlayPulse(HapticPulseKind::Selection);
    log.Follow(device, 1.0);
    device.Clear();
    device.PlayPulse(HapticPulseKind::HeavyImpact);
    // The recorder now holds one request, fewer than the two already taken, yet that one is new.
    log.Follow(device, 2.0);
    EXPECT_EQ(Kinds(log), (std::vector{HapticPulseKind::Selection, HapticPulseKind::Selection,
                                       HapticPulseKind::HeavyImpact}));
    EXPECT_EQ(log.TotalSeen(), 3u);
    // Cleared again, then played to more than the log took last time: still all new.
    device.Clear();
    // Three requests now stand where one was taken last time. Comparing sizes alone would find 3 -
    // 1 = 2 new ones and a total of 5; the right total is 3 + 3 = 6.
    for (int i = 0; i < 3; ++i) {
        device.PlayPulse(HapticPulseKind::Success);
    }
    log.Follow(device, 3.0);
    EXPECT_EQ(log.TotalSeen(), 6u);
    EXPECT_EQ(log.Entries().back().timeSeconds, 3.0);
    EXPECT_EQ(log.Entries().size(), 6u);
}

TEST(PulseLog, CountsRequestsClearedAwayBeforeItLooked) {
    pulley::ScopedLogCapture quiet; // the recorder logs a line per request
    HapticsRecorder device;
    PulseLog log;
    device.PlayPulse(HapticPulseKind::Selection);
    device.Clear();
    device.PlayPulse(HapticPulseKind::Failure);
    log.Follow(device, 1.0);
    EXPECT_EQ(Kinds(log), (std::vector{HapticPulseKind::Failure}));
    // The Selection was gone before the first look, so it has no entry but still counts: one
    // entry, two seen.
    EXPECT_EQ(log.TotalSeen(), 2u);
}

TEST(PulseLog, NeedsRoomForOneRequest) {
    EXPECT_THROW(PulseLog(0), std::invalid_argument);
}

TEST(DescribeHaptic, NamesPulsesAndGivesAVibrationsStrength) {
    pulley::ScopedLogCapture quiet; // the recorder logs a line per request
    HapticsRecorder device;
    device.PlayPulse(HapticPulseKind::MediumImpact);
    // The values are strength, sharpness and seconds, in that order, and are printed with two
    // decimals.
    device.PlayContinuous({0.5f, 0.25f, 0.2f});
    EXPECT_EQ(DescribeHaptic(device.Records()[0]), "MediumImpact");
    EXPECT_EQ(DescribeHaptic(device.Records()[1]), "continuous 0.50 (sharpness 0.25) 0.20 s");
}

} // namespace
} // namespace skyqueue
