// DebugSections: the game's own sections of the window's debug panel: "Game" (the level's number
// and template, the currency, the player's haptics and sound switches, and, folded beside the
// latter, the sound output, the master volume and the latest sounds started), "Haptics" (the
// latest requests the haptics device played) and "Events" (how many events the run handed to the
// event sender, and the latest types).
//
// What the sections show is read into plain readouts (ReadGame, ReadSound, ReadEvents, the
// PulseLog), so it is testable without drawing; the sections only lay those out with Dear ImGui.
#pragma once

#include "app/skyqueue/pulse_log.h"
#include "app/skyqueue/run_summary.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pulley {
class DebugPanel;
class World;
} // namespace pulley

namespace skyqueue {

class TrafficCounter;

/// The game section's figures.
struct GameReadout {
    /// The game's services are up; nothing else is meaningful before.
    bool ready = false;
    /// The level counter's number as the screen shows it (the counter plus one). During an end
    /// window it may already name the next level.
    std::int32_t levelNumber = 0;
    /// The template the level counter selects, e.g. "levels/level01".
    std::string templateId;
    std::int32_t currency = 0;
    bool hapticsOn = false;
    bool soundOn = false;
};

/// Reads the game's level counter, level list, currency and haptics choice.
GameReadout ReadGame();

/// Switches the player's haptics choice. Returns false, changing nothing, before the game's
/// services are up. The choice is saved in the data folder; a save that fails is logged as a
/// warning and the switch holds for the run.
bool SetHapticsOn(bool on);

/// Switches the player's sound choice, as SetHapticsOn does the haptics one.
bool SetSoundOn(bool on);

/// The sound section's figures.
struct SoundReadout {
    /// False in a world without an audio server; nothing else is meaningful then.
    bool present = false;
    /// What plays the sound ("SDL pulseaudio, 48000 Hz, 512-frame buffers"), or "none (recorded
    /// only)".
    std::string output;
    float masterVolume = 1.0f;
    bool muted = false;
    bool paused = false;
    int playing = 0;
    std::uint64_t started = 0;
    /// The latest sounds started, newest first: "12.35 s  entry  pitch 1.26  volume 1.00".
    std::vector<std::string> latest;
};

/// Reads the world's audio server; the last `latestCount` sounds it started.
SoundReadout ReadSound(const pulley::World& world, std::size_t latestCount = 8);

/// The events section's figures.
struct EventReadout {
    std::uint64_t sent = 0;
    /// The latest listed events, newest first: "end_level (level 2)", "application_foreground".
    std::vector<std::string> latest;
};

/// `sent` and the last `latestCount` of `events` (oldest first), newest first.
EventReadout ReadEvents(std::uint64_t sent, std::span<const SentEvent> events,
                        std::size_t latestCount = 6);

class DebugSections {
public:
    /// Adds the three sections to `panel`. `world`, `panel` and `traffic` must outlive this
    /// object, which removes its sections when destroyed.
    DebugSections(pulley::World& world, pulley::DebugPanel& panel, const TrafficCounter& traffic);
    ~DebugSections();
    DebugSections(const DebugSections&) = delete;
    DebugSections& operator=(const DebugSections&) = delete;

    /// Takes the haptic requests of the frame that just ran (a world without a DeviceServer has
    /// none).
    void AfterFrame();

    const PulseLog& Pulses() const { return _pulses; }

private:
    void DrawGame();
    void DrawHaptics();
    void DrawSound();
    void DrawEvents();

    pulley::World& _world;
    pulley::DebugPanel& _panel;
    const TrafficCounter& _traffic;
    PulseLog _pulses;
    std::vector<int> _sectionIds;
};

} // namespace skyqueue
