#include "app/skyqueue/engine_setup.h"

#include "engine/animation/animation_components.h"
#include "engine/animation/animation_server.h"
#include "engine/device/device_server.h"
#include "engine/input/input_server.h"
#include "engine/net/net_server.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_server.h"
#include "engine/render/render_components.h"
#include "engine/render/render_server.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/debug_options.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_server.h"
#include "template/flow/template_flow_components.h"
#include "template/ui/template_ui_components.h"

namespace skyqueue {

void RegisterEngineComponents(pulley::ComponentRegistry& registry) {
    pulley::RegisterRenderComponents(registry);
    pulley::RegisterPhysicsComponents(registry);
    pulley::RegisterAnimationComponents(registry);
    pulley::RegisterUiComponents(registry);
    Talvo::PrototypeTemplate::RegisterTemplateUiComponents(registry);
    Talvo::PrototypeTemplate::RegisterTemplateFlowComponents(registry);
}

void AddEngineServers(pulley::World& world, const pulley::Settings& settings,
                      const Options& options) {
    world.EmplaceServer<pulley::InputServer>(world);
    pulley::NetSettings net;
    net.reachable = !options.offline;
    net.maxWaitPerFrameSeconds = options.realtime ? 0.0 : options.fixedDeltaSeconds;
    world.EmplaceServer<pulley::NetServer>(world, net);
    world.EmplaceServer<pulley::PhysicsServer>(world);
    world.EmplaceServer<pulley::TweenServer>(world);
    world.EmplaceServer<pulley::AnimationServer>(world);
    world.EmplaceServer<pulley::RenderServer>(world);
    world.EmplaceServer<pulley::UiServer>(world);
    world.EmplaceServer<pulley::DeviceServer>(world, settings);
    world.EmplaceServer<pulley::DebugOptions>();
}

} // namespace skyqueue
