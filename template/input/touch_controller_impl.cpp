/*
 * Turns polled input into start, touching and end notifications from a single coroutine. StartOn
 * records the host's world and launches UpdateRoutine; each pass polls that world, keeps the state
 * of the touch in _touching, and runs the derived class's DoOn step before the matching CallOn
 * raises the event. Subscribers reach the three notifications through forwarders that reject an
 * empty handler before it is stored.
 */
#include "template/input/touch_controller_impl.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/component.h"
#include "template/input/input_wrapper.h"

namespace Talvo::PrototypeTemplate {

using Kit::BaseKit::Utils::Precondition;

TouchControllerImpl::~TouchControllerImpl() {
    _routine.Stop();
}

pulley::SubscriptionId TouchControllerImpl::SubscribeOnTouchStart(TouchEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onTouchStart.Subscribe(std::move(handler));
}

bool TouchControllerImpl::UnsubscribeOnTouchStart(pulley::SubscriptionId id) {
    return _onTouchStart.Unsubscribe(id);
}

pulley::SubscriptionId TouchControllerImpl::SubscribeOnTouching(TouchEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onTouching.Subscribe(std::move(handler));
}

bool TouchControllerImpl::UnsubscribeOnTouching(pulley::SubscriptionId id) {
    return _onTouching.Unsubscribe(id);
}

pulley::SubscriptionId TouchControllerImpl::SubscribeOnTouchEnd(TouchEvent handler) {
    Precondition::CheckNotNull(handler);
    return _onTouchEnd.Subscribe(std::move(handler));
}

bool TouchControllerImpl::UnsubscribeOnTouchEnd(pulley::SubscriptionId id) {
    return _onTouchEnd.Unsubscribe(id);
}

void TouchControllerImpl::CallOnTouchStart() {
    _onTouchStart.Invoke();
}

void TouchControllerImpl::CallOnTouching() {
    _onTouching.Invoke();
}

void TouchControllerImpl::CallOnTouchEnd() {
    _onTouchEnd.Invoke();
}

void TouchControllerImpl::StartOn(pulley::Component* host) {
    Precondition::CheckNotNull(host);
    // Set before the routine starts: its first pass runs inside StartRoutine, and GetWorld
    // dereferences this pointer.
    _world = &host->GetWorld();
    _routine = host->StartRoutine(UpdateRoutine());
}

pulley::Routine TouchControllerImpl::UpdateRoutine() {
    while (true) {
        if (InputWrapper::NonUiTouchStart(GetWorld())) {
            _touching = true;
            DoOnTouchStart();
            CallOnTouchStart();
        }
        if (_touching) {
            DoOnTouching();
            CallOnTouching();
        }
        // Tested last, so if start and end are both reported in one frame, that single pass raises
        // start, touching and end in order.
        if (InputWrapper::TouchEnd(GetWorld()) && _touching) {
            _touching = false;
            DoOnTouchEnd();
            CallOnTouchEnd();
        }
        co_await pulley::NextFrame();
    }
}

} // namespace Talvo::PrototypeTemplate
