/*
 * Turns game state into playback parameters: side becomes pan, lift load and launch count become
 * pitch.
 */
#include "game/game_sounds.h"

#include <algorithm>
#include <cmath>

namespace GameSounds {

namespace {

constexpr float kSidePan = 0.3f;
constexpr float kEntrySemitonesAtFull = 7.0f;
constexpr std::array<float, 5> kLaunchPitches = {1.0f, 1.06f, 0.95f, 1.03f, 0.98f};

} // namespace

float PanFor(SideToLaunch side) {
    switch (side) {
    case SideToLaunch::Left:
        return -kSidePan;
    case SideToLaunch::Right:
        return kSidePan;
    case SideToLaunch::Center:
        break;
    }
    return 0.0f;
}

float EntryPitch(float load) {
    // std::clamp would let NaN through, so it counts as empty. A load of 0.5 gives 3.5 semitones,
    // a pitch of about 1.22.
    const float clamped = std::isnan(load) ? 0.0f : std::clamp(load, 0.0f, 1.0f);
    return std::exp2(kEntrySemitonesAtFull * clamped / 12.0f);
}

float LaunchPitch(int launched) {
    const auto count = static_cast<int>(kLaunchPitches.size());
    // The second remainder keeps negative counts in range: -1 becomes index 4.
    return kLaunchPitches[static_cast<std::size_t>(((launched % count) + count) % count)];
}

pulley::PlayParams OnSide(SideToLaunch side, float pitch) {
    pulley::PlayParams params;
    params.pitch = pitch;
    params.pan = PanFor(side);
    return params;
}

} // namespace GameSounds
