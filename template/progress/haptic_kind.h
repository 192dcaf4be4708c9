// HapticKind: the pulse kinds callers ask for; the numbers are those of the haptics device.
#pragma once

#include <cstdint>

namespace Talvo::PrototypeTemplate {

enum class HapticKind : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

} // namespace Talvo::PrototypeTemplate
