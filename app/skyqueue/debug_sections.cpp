/*
 * Shows live game state in a debug panel, with reading kept apart from drawing. Each time a
 * section is drawn, its draw method gets its figures afresh, mostly as a plain readout filled by a
 * free function, and lays them out. Haptic requests are the exception: they gather in a log that
 * AfterFrame feeds, so that list is only as current as the last AfterFrame call. Edits run the
 * other way: a widget changes a local copy, and the value goes to the game's or the world's
 * services only when the widget reports a change.
 */
#include "app/skyqueue/debug_sections.h"

#include "app/skyqueue/traffic_counter.h"
#include "engine/audio/audio_server.h"
#include "engine/core/world.h"
#include "engine/device/device_server.h"
#include "engine/platform/sdl/debug_panel.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/progress/currency.h"
#include "template/progress/haptic_manager.h"
#include "template/progress/level.h"
#include "template/progress/sound_manager.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>

namespace skyqueue {

namespace {

using Talvo::PrototypeTemplate::Demo::DemoGraph;

/// Haptic requests shown, newest first.
constexpr std::size_t kPulsesKept = 8;

} // namespace

GameReadout ReadGame() {
    GameReadout readout;
    // The services are asked for only past this check. Before that the caller gets the default
    // readout, whose ready is still false.
    if (!DemoGraph::IsInitDone()) {
        return readout;
    }
    readout.ready = true;
    const std::int32_t level = DemoGraph::Level().Level();
    readout.levelNumber = level + 1;
    // The lookup takes the raw counter, not the number shown: a counter of 0 is displayed as level
    // 1 but selects the template for 0.
    readout.templateId = DemoGraph::DemoGameManager().TemplateIdFor(level);
    readout.currency = DemoGraph::Currency().Value();
    readout.hapticsOn = DemoGraph::HapticManager().IsHapticOn();
    readout.soundOn = DemoGraph::SoundManager().IsSoundOn();
    return readout;
}

bool SetHapticsOn(bool on) {
    if (!DemoGraph::IsInitDone()) {
        return false;
    }
    // A choice that cannot be saved is kept for this run; the store warns about it.
    auto& haptics = DemoGraph::HapticManager();
    if (on) {
        haptics.EnableHaptic();
    } else {
        haptics.DisableHaptic();
    }
    return true;
}

bool SetSoundOn(bool on) {
    if (!DemoGraph::IsInitDone()) {
        return false;
    }
    // A choice that cannot be saved is kept for this run; the store warns about it.
    auto& sound = DemoGraph::SoundManager();
    if (on) {
        sound.EnableSound();
    } else {
        sound.DisableSound();
    }
    return true;
}

SoundReadout ReadSound(const pulley::World& world, std::size_t latestCount) {
    SoundReadout readout;
    const auto* audio = world.FindServer<pulley::AudioServer>();
    if (audio == nullptr) {
        return readout;
    }
    readout.present = true;
    // The server can be there without a device, so the pointer is checked before use; the other
    // figures are read either way.
    readout.output =
        audio->Device() != nullptr ? audio->Device()->Describe() : "none (recorded only)";
    readout.masterVolume = audio->MasterVolume();
    readout.muted = audio->IsMuted();
    readout.paused = audio->IsPaused();
    readout.playing = audio->PlayingCount();
    const auto& records = audio->Recorder().Records();
    readout.started = audio->Recorder().PlayedTotal();
    // Clamping to the size keeps the index below from wrapping around zero. With 3 records and a
    // latestCount of 8, shown is 3 and the loop reads records 2, 1 and 0; with no records it does
    // not run.
    const std::size_t shown = std::min(latestCount, records.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const pulley::SoundRecord& record = records[records.size() - 1 - i];
        readout.latest.push_back(fmt::format("{:8.2f} s  {}  pitch {:.2f}  volume {:.2f}",
                                             record.timeSeconds, record.sound, record.pitch,
                                             record.volume));
    }
    return readout;
}

EventReadout ReadEvents(std::uint64_t sent, std::span<const SentEvent> events,
                        std::size_t latestCount) {
    EventReadout readout;
    readout.sent = sent;
    // The same backward walk as in ReadSound: 10 events and a latestCount of 6 give indices 9 down
    // to 4.
    const std::size_t shown = std::min(latestCount, events.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const SentEvent& event = events[events.size() - 1 - i];
        readout.latest.push_back(
            event.levelId ? fmt::format("{} (level {})", event.type, *event.levelId) : event.type);
    }
    return readout;
}

DebugSections::DebugSections(pulley::World& world, pulley::DebugPanel& panel,
                             const TrafficCounter& traffic)
    : _world(world)
    , _panel(panel)
    , _traffic(traffic)
    , _pulses(kPulsesKept) {
    // The callbacks capture this, so the object must stay at one address for as long as the panel
    // holds them. The ids are kept for the destructor.
    _sectionIds.push_back(_panel.AddSection("Game", [this] { DrawGame(); }));
    _sectionIds.push_back(_panel.AddSection("Haptics", [this] { DrawHaptics(); }));
    _sectionIds.push_back(_panel.AddSection("Events", [this] { DrawEvents(); }));
}

DebugSections::~DebugSections() {
    // Without the removal the panel would keep callbacks that point to a destroyed object.
    for (const int id : _sectionIds) {
        _panel.RemoveSection(id);
    }
}

void DebugSections::AfterFrame() {
    if (pulley::DeviceServer* device = _world.FindServer<pulley::DeviceServer>()) {
        // The log gets unscaled time, so the times listed do not stretch or shrink with the game's
        // time scale.
        _pulses.Follow(device->Haptics(), _world.GetClock().UnscaledTimeAsDouble());
    }
}

void DebugSections::DrawGame() {
    const GameReadout game = ReadGame();
    if (!game.ready) {
        ImGui::TextUnformatted("the game has not started");
        return;
    }
    ImGui::Text("level %d   %s", game.levelNumber, game.templateId.c_str());
    ImGui::Text("currency %d", game.currency);
    // ImGui edits this copy and returns true only in the frame of the click. The next draw reads
    // the game again, so the box shows the choice actually in force.
    bool on = game.hapticsOn;
    if (ImGui::Checkbox("Haptics", &on)) {
        SetHapticsOn(on);
    }
    // On one line, the details folded: a phone-sized window has no room to spare.
    ImGui::SameLine();
    bool soundOn = game.soundOn;
    if (ImGui::Checkbox("Sound", &soundOn)) {
        SetSoundOn(soundOn);
    }
    ImGui::SameLine();
    // TreeNode returns true only while unfolded, and TreePop must be called in just that case. The
    // sound figures are therefore not even read while the node is folded.
    if (ImGui::TreeNode("output")) {
        DrawSound();
        ImGui::TreePop();
    }
}

void DebugSections::DrawHaptics() {
    // The cast makes the argument match %llu on platforms where a 64-bit count is an unsigned
    // long.
    ImGui::Text("requests %llu", static_cast<unsigned long long>(_pulses.TotalSeen()));
    const auto& entries = _pulses.Entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        ImGui::Text("%8.2f s  %s", entry->timeSeconds, DescribeHaptic(entry->record).c_str());
    }
}

void DebugSections::DrawSound() {
    const SoundReadout sound = ReadSound(_world);
    if (!sound.present) {
        ImGui::TextUnformatted("no audio server");
        return;
    }
    ImGui::Text("output %s", sound.output.c_str());
    // The prefixes are joined in front of the counts: muted but not paused, with 2 playing and 40
    // started, reads "muted, playing 2, started 40".
    ImGui::Text("%s%splaying %d, started %llu", sound.muted ? "muted, " : "",
                sound.paused ? "paused, " : "", sound.playing,
                static_cast<unsigned long long>(sound.started));
    float volume = sound.masterVolume;
    if (ImGui::SliderFloat("master volume", &volume, 0.0f, 1.0f, "%.2f")) {
        // The server is known to exist here, because sound.present was checked above in the same
        // call.
        _world.GetServer<pulley::AudioServer>().SetMasterVolume(volume);
    }
    for (const std::string& line : sound.latest) {
        ImGui::TextUnformatted(line.c_str());
    }
}

void DebugSections::DrawEvents() {
    const EventReadout events = ReadEvents(_traffic.EventsSent(), _traffic.Events());
    ImGui::Text("sent %llu", static_cast<unsigned long long>(events.sent));
    for (const std::string& line : events.latest) {
        // The line is passed as an argument, not as the format, so a percent sign in an event type
        // is printed as it stands.
        ImGui::BulletText("%s", line.c_str());
    }
}

} // namespace skyqueue
