// The name a pool uses for itself in messages.
#pragma once

#include <string>
#include <typeinfo>

namespace Talvo::PrototypeTemplate::detail {

/// `type`'s readable name without namespaces: "DemoCube" for Talvo::...::Demo::DemoCube,
/// "ParticleSystem" for pulley::ParticleSystem, "Box<Cube>" for a::Box<b::Cube>.
std::string UnqualifiedTypeName(const std::type_info& type);

/// "PoolImpl<" + the unqualified name of T + ">".
std::string PoolTypeName(const std::type_info& elementType);

} // namespace Talvo::PrototypeTemplate::detail
