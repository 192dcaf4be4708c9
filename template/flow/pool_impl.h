// PoolImpl<T>: an object pool of copies of one template whose root carries a T.
//
// Holders, created by Init under the owner component's object (each keeps its world placement
// when re-parented):
//   "<template name> Pool"           the pool holder
//     "Picked <template name>"       copies handed out
//     "In Pool <template name>"      parked copies (inactive)
// Copies are named "<template name> instance". Every copy is either parked (in the first-in
// first-out queue, inactive, under the parked holder) or handed out (in the picked list, active,
// under the picked holder unless its user moved it). The pool destroys copies only in Clear.
//
// Life cycle: constructed = initialised (Init runs in the constructor) -> Clear -> uninitialised
// until the next Pick (or Return, or Init), which initialises it anew with new holders and a new
// pre-fill. A second Init while initialised throws std::logic_error
// "PoolImpl<T> Pool is already Init" (T without namespaces, e.g. "PoolImpl<DemoCube> Pool is
// already Init") and changes nothing.
//
// Delayed returns run as routines on the owner component, on scaled time, and stop with it.
// Clear does not stop them, but one that comes due after a Clear is dropped without touching the
// pool (its copy went with the holders). Destroying the pool stops its delayed returns.
//
// The pre-fill makes NumberToInstantiate new copies. Beyond the plain contract: a parked copy
// destroyed from outside is skipped by Pick; a copy whose object is being removed is not parked by
// Return; Return on a cleared pool initialises it first, as Pick does.
#pragma once

#include "base-kit/Utils/precondition.h"
#include "engine/core/component.h"
#include "engine/core/notification.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"
#include "template/flow/pool.h"
#include "template/flow/pool_type_name.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate {

template <class T>
class PoolImpl final : public IPool<T> {
public:
    /// Keeps the three values and runs Init(). Throws NullArgumentError ("Object is null") when
    /// `templateRef` is empty or `parent` is null, before anything else.
    PoolImpl(pulley::TemplateRef<T> templateRef, std::int32_t numberToInstantiate,
             pulley::Component* parent);
    ~PoolImpl() override;
    PoolImpl(const PoolImpl&) = delete;
    PoolImpl& operator=(const PoolImpl&) = delete;

    pulley::SubscriptionId SubscribeOnObjectPicked(PoolEvent<T> handler) override;
    bool UnsubscribeOnObjectPicked(pulley::SubscriptionId id) override;
    pulley::SubscriptionId SubscribeOnObjectReturned(PoolEvent<T> handler) override;
    bool UnsubscribeOnObjectReturned(pulley::SubscriptionId id) override;
    const pulley::TemplateRef<T>& Template() const override { return _template; }
    std::int32_t NumberToInstantiate() const override { return _numberToInstantiate; }

    /// Builds the holders and the pre-fill (NumberToInstantiate parked copies, no notification).
    void Init() override;
    /// The copy that waited longest in the queue, or a new one; tells OnObjectPicked. Throws
    /// std::logic_error when the template's root has no T.
    T& Pick() override;
    /// Parks the copy and tells OnObjectReturned; nothing for a copy already parked. A copy the
    /// pool never handed out is adopted.
    void Return(T& instance) override;
    /// Return(instance) after `delaySeconds` of scaled time (checked for parking again then);
    /// nothing now for a copy already parked.
    void ReturnDelayed(T& instance, float delaySeconds) override;
    void ReturnAll() override;
    void Clear() override;

    bool IsInit() const { return _isInit; }
    std::size_t ParkedCount() const { return _pool.size(); }
    std::size_t PickedCount() const { return _picked.size(); }
    /// The holders of the current initialisation (nullptr before one, or once removed).
    pulley::GameObject* PoolParent() const { return _poolParent.Get(); }
    pulley::GameObject* PickedParent() const { return _pickedParent.Get(); }
    pulley::GameObject* InPoolParent() const { return _inPoolParent.Get(); }

private:
    /// Steps 2-5 of a pick: a copy (a parked one unless `makeNew`), listed as handed out,
    /// under the picked holder, active.
    T& TakeCopy(bool makeNew);
    /// Queues, unlists, re-parents and deactivates; notifies when asked.
    void Park(T& instance, bool notify);
    bool IsParked(const T& instance) const;
    pulley::GameObject& CreateHolder(std::string name, pulley::Transform& parent);
    pulley::Routine ReturnAfter(pulley::Ref<T> instance, float delaySeconds,
                                std::uint64_t generation);
    const std::string& TemplateName() const { return _template->Root().name; }

    pulley::Notification<T&> _onObjectPicked;
    pulley::Notification<T&> _onObjectReturned;
    pulley::TemplateRef<T> _template;
    std::int32_t _numberToInstantiate;
    pulley::Ref<pulley::Component> _parent;
    pulley::Ref<pulley::GameObject> _poolParent;
    pulley::Ref<pulley::GameObject> _pickedParent;
    pulley::Ref<pulley::GameObject> _inPoolParent;
    std::deque<pulley::Ref<T>> _pool;
    std::vector<pulley::Ref<T>> _picked;
    bool _isInit = false;
    /// Counts Clear calls, so that a delayed return begun before one can tell.
    std::uint64_t _generation = 0;
    std::vector<pulley::RoutineHandle> _delayedReturns;
};

template <class T>
PoolImpl<T>::PoolImpl(pulley::TemplateRef<T> templateRef, std::int32_t numberToInstantiate,
                      pulley::Component* parent)
    : _template(templateRef)
    , _numberToInstantiate(numberToInstantiate) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(templateRef);
    Kit::BaseKit::Utils::Precondition::CheckNotNull(parent);
    _parent = pulley::Ref<pulley::Component>(parent);
    Init();
}

template <class T>
PoolImpl<T>::~PoolImpl() {
    for (const pulley::RoutineHandle& handle : _delayedReturns) {
        handle.Stop();
    }
}

template <class T>
pulley::SubscriptionId PoolImpl<T>::SubscribeOnObjectPicked(PoolEvent<T> handler) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(handler);
    return _onObjectPicked.Subscribe(std::move(handler));
}

template <class T>
bool PoolImpl<T>::UnsubscribeOnObjectPicked(pulley::SubscriptionId id) {
    return _onObjectPicked.Unsubscribe(id);
}

template <class T>
pulley::SubscriptionId PoolImpl<T>::SubscribeOnObjectReturned(PoolEvent<T> handler) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(handler);
    return _onObjectReturned.Subscribe(std::move(handler));
}

template <class T>
bool PoolImpl<T>::UnsubscribeOnObjectReturned(pulley::SubscriptionId id) {
    return _onObjectReturned.Unsubscribe(id);
}

template <class T>
pulley::GameObject& PoolImpl<T>::CreateHolder(std::string name, pulley::Transform& parent) {
    pulley::GameObject& holder = _parent->GetWorld().CreateObject(std::move(name));
    holder.GetTransform().SetParent(&parent, true);
    return holder;
}

template <class T>
void PoolImpl<T>::Init() {
    if (_isInit) {
        throw std::logic_error(detail::PoolTypeName(typeid(T)) + " Pool is already Init");
    }
    const std::string& name = TemplateName();
    pulley::GameObject& pool = CreateHolder(name + " Pool", _parent->GetTransform());
    _pickedParent = CreateHolder("Picked " + name, pool.GetTransform());
    _inPoolParent = CreateHolder("In Pool " + name, pool.GetTransform());
    _poolParent = pool;
    _pool.clear();
    _picked.clear();
    _isInit = true;
    // Each pre-filled copy is a new one: taking the copy just parked again would leave one.
    for (std::int32_t i = 0; i < _numberToInstantiate; ++i) {
        Park(TakeCopy(true), false);
    }
}

template <class T>
T& PoolImpl<T>::TakeCopy(bool makeNew) {
    if (!_isInit) {
        Init();
    }
    T* copy = nullptr;
    while (!makeNew && copy == nullptr && !_pool.empty()) {
        pulley::Ref<T> parked = _pool.front();
        _pool.pop_front();
        // A parked copy destroyed from outside is forgotten rather than handed out.
        T* live = parked.Get();
        if (live != nullptr && !live->GetGameObject().IsRemovalQueued()) {
            copy = live;
        }
    }
    if (copy == nullptr) {
        pulley::World& world = _parent->GetWorld();
        pulley::GameObject& object = pulley::Instantiate(world, *_template);
        object.SetName(TemplateName() + " instance");
        copy = object.GetComponent<T>();
        if (copy == nullptr) {
            world.Destroy(object);
            throw std::logic_error("pool template '" + _template->Id() + "' has no " +
                                   pulley::TypeName<T>() + " on its root");
        }
    }
    _picked.emplace_back(*copy);
    copy->GetTransform().SetParent(&_pickedParent->GetTransform(), true);
    copy->GetGameObject().SetActive(true);
    return *copy;
}

template <class T>
T& PoolImpl<T>::Pick() {
    T& copy = TakeCopy(false);
    _onObjectPicked.Invoke(copy);
    return copy;
}

template <class T>
bool PoolImpl<T>::IsParked(const T& instance) const {
    return std::any_of(_pool.begin(), _pool.end(),
                       [&instance](const pulley::Ref<T>& parked) { return parked == &instance; });
}

template <class T>
void PoolImpl<T>::Park(T& instance, bool notify) {
    _pool.emplace_back(instance);
    const auto listed = std::find_if(_picked.begin(), _picked.end(),
                                     [&instance](const auto& p) { return p == &instance; });
    if (listed != _picked.end()) {
        _picked.erase(listed);
    }
    instance.GetTransform().SetParent(&_inPoolParent->GetTransform(), true);
    instance.GetGameObject().SetActive(false);
    if (notify) {
        _onObjectReturned.Invoke(instance);
    }
}

template <class T>
void PoolImpl<T>::Return(T& instance) {
    if (IsParked(instance) || instance.GetGameObject().IsRemovalQueued()) {
        return;
    }
    if (!_isInit) {
        Init(); // a cleared pool has no parked holder until it is set up again
    }
    Park(instance, true);
}

template <class T>
void PoolImpl<T>::ReturnDelayed(T& instance, float delaySeconds) {
    if (IsParked(instance)) {
        return;
    }
    std::erase_if(_delayedReturns, [](const pulley::RoutineHandle& h) { return !h.IsRunning(); });
    _delayedReturns.push_back(
        _parent->StartRoutine(ReturnAfter(pulley::Ref<T>(instance), delaySeconds, _generation)));
}

template <class T>
pulley::Routine PoolImpl<T>::ReturnAfter(pulley::Ref<T> instance, float delaySeconds,
                                         std::uint64_t generation) {
    co_await pulley::WaitForSeconds(delaySeconds);
    if (generation != _generation) {
        co_return; // cleared since: the copy went with the old holders
    }
    if (T* live = instance.Get()) {
        Return(*live);
    }
}

template <class T>
void PoolImpl<T>::ReturnAll() {
    for (std::size_t i = _picked.size(); i-- > 0;) {
        if (i >= _picked.size()) {
            continue; // a subscriber changed the list
        }
        const pulley::Ref<T> handedOut = _picked[i];
        if (T* live = handedOut.Get()) {
            Return(*live);
        } else {
            _picked.erase(_picked.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

template <class T>
void PoolImpl<T>::Clear() {
    ReturnAll();
    if (pulley::GameObject* holder = _poolParent.Get()) {
        _parent->GetWorld().Destroy(*holder);
    }
    _pool.clear();
    _picked.clear();
    _isInit = false;
    ++_generation;
}

} // namespace Talvo::PrototypeTemplate
