/*
 * Builds the cube pool and the explosion pool from authored templates and lends them out as IPool
 * references, so callers depend on the interface alone. Init has to run before either accessor,
 * because both pointers are null until then. Each pool gets this component as its parent, so its
 * delayed returns run as routines here and stop with it.
 */
#include "template/flow/demo_pool_manager.h"

#include "engine/core/component_registry.h"
#include "engine/render/particle_system.h"
#include "template/flow/demo_cube.h"
#include "template/flow/pool_impl.h"

#include <stdexcept>

namespace Talvo::PrototypeTemplate::Demo {

DemoPoolManager::DemoPoolManager() = default;
DemoPoolManager::~DemoPoolManager() = default;

void DemoPoolManager::Describe(pulley::FieldTable<DemoPoolManager>& fields) {
    fields.Field("_demoCubeTemplate", &DemoPoolManager::_demoCubeTemplate)
        .Field("_explosionFXTemplate", &DemoPoolManager::_explosionFXTemplate);
}

void DemoPoolManager::Init() {
    if (_demoCubePool) {
        // Refused by the pool itself, with its own message.
        _demoCubePool->Init();
    }
    // Locals hold the pools until both constructors have succeeded, so a throw from either one
    // leaves both members null.
    auto cubes = std::make_unique<PoolImpl<DemoCube>>(_demoCubeTemplate, 0, this);
    auto effects =
        std::make_unique<PoolImpl<pulley::ParticleSystem>>(_explosionFXTemplate, 0, this);
    _demoCubePool = std::move(cubes);
    _explosionFXPool = std::move(effects);
}

IPool<DemoCube>& DemoPoolManager::DemoCubePool() const {
    if (!_demoCubePool) {
        throw std::logic_error("DemoPoolManager: the pools are made by Init");
    }
    return *_demoCubePool;
}

IPool<pulley::ParticleSystem>& DemoPoolManager::ExplosionFXPool() const {
    if (!_explosionFXPool) {
        throw std::logic_error("DemoPoolManager: the pools are made by Init");
    }
    return *_explosionFXPool;
}

} // namespace Talvo::PrototypeTemplate::Demo
