// The game flow's component types, for content to name.
#pragma once

namespace pulley {
class ComponentRegistry;
}

namespace Talvo::PrototypeTemplate {

/// Registers TemplateGraph, DemoGraph, the five managers, DemoCube and the first scene's
/// MarketDistributionBehaviour under their class names.
/// Throws std::logic_error when a name is already taken.
void RegisterTemplateFlowComponents(pulley::ComponentRegistry& registry);

} // namespace Talvo::PrototypeTemplate
