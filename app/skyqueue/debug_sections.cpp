#include "app/skyqueue/debug_sections.h"

#include "app/skyqueue/traffic_counter.h"
#include "engine/core/world.h"
#include "engine/device/device_server.h"
#include "engine/platform/sdl/debug_panel.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/progress/currency.h"
#include "template/progress/haptic_manager.h"
#include "template/progress/level.h"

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
    if (!DemoGraph::IsInitDone()) {
        return readout;
    }
    readout.ready = true;
    const std::int32_t level = DemoGraph::Level().Level();
    readout.levelNumber = level + 1;
    readout.templateId = DemoGraph::DemoGameManager().TemplateIdFor(level);
    readout.currency = DemoGraph::Currency().Value();
    readout.hapticsOn = DemoGraph::HapticManager().IsHapticOn();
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

EventReadout ReadEvents(std::uint64_t sent, std::span<const SentEvent> events,
                        std::size_t latestCount) {
    EventReadout readout;
    readout.sent = sent;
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
    _sectionIds.push_back(_panel.AddSection("Game", [this] { DrawGame(); }));
    _sectionIds.push_back(_panel.AddSection("Haptics", [this] { DrawHaptics(); }));
    _sectionIds.push_back(_panel.AddSection("Events", [this] { DrawEvents(); }));
}

DebugSections::~DebugSections() {
    for (const int id : _sectionIds) {
        _panel.RemoveSection(id);
    }
}

void DebugSections::AfterFrame() {
    if (pulley::DeviceServer* device = _world.FindServer<pulley::DeviceServer>()) {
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
    bool on = game.hapticsOn;
    if (ImGui::Checkbox("Haptics", &on)) {
        SetHapticsOn(on);
    }
}

void DebugSections::DrawHaptics() {
    ImGui::Text("requests %llu", static_cast<unsigned long long>(_pulses.TotalSeen()));
    const auto& entries = _pulses.Entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        ImGui::Text("%8.2f s  %s", entry->timeSeconds, DescribeHaptic(entry->record).c_str());
    }
}

void DebugSections::DrawEvents() {
    const EventReadout events = ReadEvents(_traffic.EventsSent(), _traffic.Events());
    ImGui::Text("sent %llu", static_cast<unsigned long long>(events.sent));
    for (const std::string& line : events.latest) {
        ImGui::BulletText("%s", line.c_str());
    }
}

} // namespace skyqueue
