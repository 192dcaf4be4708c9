/*
 * Binds each component class of the game flow to the string by which content names it, in one run
 * of Register calls on the caller's registry. Nothing is kept here. The strings are keys that
 * authored content relies on, so a renamed class must keep its string unless the content changes
 * with it.
 */
#include "template/flow/template_flow_components.h"

#include "base-kit/MarketDistributions/market_distribution_behaviour.h"
#include "engine/core/component_registry.h"
#include "template/flow/demo_camera_manager.h"
#include "template/flow/demo_cube.h"
#include "template/flow/demo_flow_manager.h"
#include "template/flow/demo_game_manager.h"
#include "template/flow/demo_graph.h"
#include "template/flow/demo_pool_manager.h"
#include "template/flow/demo_ui_manager.h"
#include "template/flow/template_graph.h"

namespace Talvo::PrototypeTemplate {

void RegisterTemplateFlowComponents(pulley::ComponentRegistry& registry) {
    registry.Register<TemplateGraph>("TemplateGraph");
    // The template graph's authored reference: the first scene carries one beside the graph.
    registry.Register<Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour>(
        "MarketDistributionBehaviour");
    // A name already taken throws out of the middle of this run; the names registered before it
    // stay, as nothing here undoes them.
    registry.Register<Demo::DemoGraph>("DemoGraph");
    registry.Register<Demo::DemoFlowManager>("DemoFlowManager");
    registry.Register<Demo::DemoGameManager>("DemoGameManager");
    registry.Register<Demo::DemoUIManager>("DemoUIManager");
    registry.Register<Demo::DemoCameraManager>("DemoCameraManager");
    registry.Register<Demo::DemoPoolManager>("DemoPoolManager");
    registry.Register<Demo::DemoCube>("DemoCube");
}

} // namespace Talvo::PrototypeTemplate
