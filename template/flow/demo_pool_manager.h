// DemoPoolManager: the game's two object pools, of demo cubes and of their explosion effects,
// created by Init at start-up with no pre-fill; their holders sit under this manager's object.
//
// Authored fields: "_demoCubeTemplate" (a template with a DemoCube on its root),
// "_explosionFXTemplate" (a template with a ParticleSystem on its root).
#pragma once

#include "engine/core/component.h"
#include "engine/core/field_table_fwd.h"
#include "engine/core/template_ref.h"
#include "template/flow/pool.h"

#include <memory>

namespace pulley {
class ParticleSystem;
}

namespace Talvo::PrototypeTemplate::Demo {

class DemoCube;

class DemoPoolManager : public pulley::Behaviour {
public:
    DemoPoolManager();
    ~DemoPoolManager() override;

    static void Describe(pulley::FieldTable<DemoPoolManager>& fields);

    /// Creates both pools (pre-fill 0, owned by this manager). A second call finds the pools
    /// initialised and throws std::logic_error "PoolImpl<DemoCube> Pool is already Init",
    /// changing nothing. An empty template throws NullArgumentError ("Object is null").
    void Init();
    /// The pools; std::logic_error before Init.
    IPool<DemoCube>& DemoCubePool() const;
    IPool<pulley::ParticleSystem>& ExplosionFXPool() const;

private:
    pulley::TemplateRef<DemoCube> _demoCubeTemplate;
    pulley::TemplateRef<pulley::ParticleSystem> _explosionFXTemplate;
    std::unique_ptr<IPool<DemoCube>> _demoCubePool;
    std::unique_ptr<IPool<pulley::ParticleSystem>> _explosionFXPool;
};

} // namespace Talvo::PrototypeTemplate::Demo
