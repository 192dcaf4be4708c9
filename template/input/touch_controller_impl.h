// TouchControllerImpl: the per-frame routine the touch controllers share.
//
// A concrete controller starts the routine on the host component its constructor is given; the
// first pass runs inside the constructor, then one pass per frame (in the routine phase) for as
// long as the host runs routines. Each pass:
//   1. InputWrapper::NonUiTouchStart: touching; DoOnTouchStart; raise OnTouchStart.
//   2. while touching: DoOnTouching; raise OnTouching (the start frame included).
//   3. InputWrapper::TouchEnd while touching: not touching; DoOnTouchEnd; raise OnTouchEnd.
// So a touch that starts over the interface is ignored for its whole length, but the end test
// does not exclude the interface. Each event is raised after the controller's own step.
//
// Lifetime: the controller belongs to whoever created it; destroying it stops its routine (the
// routine refers to the controller). Controllers are neither copied nor moved.
#pragma once

#include "engine/core/notification.h"
#include "engine/core/routine.h"
#include "template/input/touch_controller.h"

namespace pulley {
class Component;
class World;
} // namespace pulley

namespace Talvo::PrototypeTemplate {

class TouchControllerImpl : public virtual ITouchController {
public:
    ~TouchControllerImpl() override;
    TouchControllerImpl(const TouchControllerImpl&) = delete;
    TouchControllerImpl& operator=(const TouchControllerImpl&) = delete;

    pulley::SubscriptionId SubscribeOnTouchStart(TouchEvent handler) override;
    bool UnsubscribeOnTouchStart(pulley::SubscriptionId id) override;
    pulley::SubscriptionId SubscribeOnTouching(TouchEvent handler) override;
    bool UnsubscribeOnTouching(pulley::SubscriptionId id) override;
    pulley::SubscriptionId SubscribeOnTouchEnd(TouchEvent handler) override;
    bool UnsubscribeOnTouchEnd(pulley::SubscriptionId id) override;

protected:
    TouchControllerImpl() = default;

    virtual void DoOnTouchStart() = 0;
    virtual void DoOnTouching() = 0;
    virtual void DoOnTouchEnd() = 0;
    /// The per-frame routine (see the header comment); runs forever.
    virtual pulley::Routine UpdateRoutine();

    void CallOnTouchStart();
    void CallOnTouching();
    void CallOnTouchEnd();

    /// Starts UpdateRoutine on `host`; the concrete constructor calls it last, once the
    /// controller is complete. Throws NullArgumentError ("Object is null") for nullptr.
    void StartOn(pulley::Component* host);
    /// The host's world; valid once StartOn ran.
    const pulley::World& GetWorld() const { return *_world; }

private:
    pulley::Notification<> _onTouchStart;
    pulley::Notification<> _onTouching;
    pulley::Notification<> _onTouchEnd;
    bool _touching = false;
    const pulley::World* _world = nullptr;
    pulley::RoutineHandle _routine;
};

} // namespace Talvo::PrototypeTemplate
