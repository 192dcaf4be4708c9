// EventInterceptor: adds fields to every event the sender builds, after the sender's own fields.
#pragma once

#include "event-kit/event.h"

namespace Talvo::Kit::EventKit {

class EventInterceptor {
public:
    virtual ~EventInterceptor() = default;
    /// Puts fields with builder.Put; an error aborts the event (it reaches SendEvent's caller).
    virtual void Intercept(Event::Builder& builder) = 0;
};

} // namespace Talvo::Kit::EventKit
