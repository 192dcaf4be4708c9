#include "template/flow/template_flow_components.h"

#include "engine/core/component_registry.h"
#include "template/flow/demo_camera_manager.h"

namespace Talvo::PrototypeTemplate {

void RegisterTemplateFlowComponents(pulley::ComponentRegistry& registry) {
    registry.Register<Demo::DemoCameraManager>("DemoCameraManager");
}

} // namespace Talvo::PrototypeTemplate
