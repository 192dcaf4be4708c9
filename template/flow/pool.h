// IPool<T>: reusable copies of one authored template, switched off and parked instead of
// destroyed, switched on again instead of created.
#pragma once

#include "engine/core/notification.h"
#include "engine/core/template_ref.h"

#include <cstdint>
#include <functional>

namespace Talvo::PrototypeTemplate {

/// Receives the copy that was picked or returned.
template <class T>
using PoolEvent = std::function<void(T& instance)>;

template <class T>
class IPool {
public:
    virtual ~IPool() = default;

    // Each Subscribe throws NullArgumentError ("Object is null") for an empty handler.
    virtual pulley::SubscriptionId SubscribeOnObjectPicked(PoolEvent<T> handler) = 0;
    virtual bool UnsubscribeOnObjectPicked(pulley::SubscriptionId id) = 0;
    virtual pulley::SubscriptionId SubscribeOnObjectReturned(PoolEvent<T> handler) = 0;
    virtual bool UnsubscribeOnObjectReturned(pulley::SubscriptionId id) = 0;
    /// The template copies are made from.
    virtual const pulley::TemplateRef<T>& Template() const = 0;
    /// Copies made in advance by Init.
    virtual std::int32_t NumberToInstantiate() const = 0;
    virtual void Init() = 0;
    /// A copy, active, under the picked holder.
    virtual T& Pick() = 0;
    /// Parks a copy, inactive, under the parked holder; ignored for a parked copy.
    virtual void Return(T& instance) = 0;
    /// Return after `delaySeconds` of scaled time.
    virtual void ReturnDelayed(T& instance, float delaySeconds) = 0;
    /// Returns every copy handed out, newest first.
    virtual void ReturnAll() = 0;
    /// Returns everything, removes the holders with every copy, and leaves the pool
    /// uninitialised until the next Pick or Init.
    virtual void Clear() = 0;
};

} // namespace Talvo::PrototypeTemplate
