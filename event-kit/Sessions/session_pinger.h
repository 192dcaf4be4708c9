// SessionPinger: tells the session service at a steady pace that this installation is active.
#pragma once

namespace Talvo::Kit::EventKit::Sessions {

class SessionPinger {
public:
    virtual ~SessionPinger() = default;
    virtual void StartPing() = 0;
    virtual void StopPing() = 0;
};

} // namespace Talvo::Kit::EventKit::Sessions
