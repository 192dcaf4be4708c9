// MomentWatcher: notices a moment of play worth a screenshot, so a shot can be asked for by what
// happens rather than by frame number (frame numbers move whenever the levels are retuned).
//
// Moments, in the level being played:
//   launch  at least four of the crowd are in the air at once
//   leave   a filled lift has closed and is leaving, its "+N" label up
//   fall    an overloaded lift has broken and is falling
//   win     the win window is open and has shown its stars and diamonds
//   lose    the lose window is open
// Each is reported a short settle time after it is first seen (0.1 s to 1.2 s of game time),
// so the flights, the label, the shards or the window's result are well in view.
#pragma once

#include "app/skyqueue/moment.h"

#include <optional>

namespace pulley {
class World;
}

namespace skyqueue {

class MomentWatcher {
public:
    /// `world` must outlive the watcher.
    MomentWatcher(pulley::World& world, Moment moment);

    /// Looks at the game after a frame; true from the frame on which the moment has settled.
    bool AfterFrame();
    /// The moment has been seen (it may not have settled yet).
    bool Seen() const { return _seenAtSeconds.has_value(); }
    /// The last AfterFrame found it settled.
    bool Settled() const { return _settled; }

private:
    bool HappeningNow() const;

    pulley::World& _world;
    Moment _moment;
    std::optional<double> _seenAtSeconds;
    bool _settled = false;
};

} // namespace skyqueue
