// TemplateUtils: class-wide helpers of the prototype template.
#pragma once

#include <cstdint>

namespace pulley {
class World;
}

namespace Talvo::PrototypeTemplate {

class TemplateUtils {
public:
    TemplateUtils() = delete;

    /// An index into a collection of `length` items that repeats only its tail once it runs past
    /// the end: indices below length map to themselves; later ones cycle through
    /// startRepeatingIndex .. length - 1 (length 10, start 3: 10 -> 3, 16 -> 9, 17 -> 3). Needs
    /// 0 <= startRepeatingIndex < length for an index at or past the end; other arguments there
    /// throw std::invalid_argument (the cycle would be empty or reach before the collection).
    static std::int32_t GetModularIndexOfCollection(std::int32_t index,
                                                    std::int32_t startRepeatingIndex,
                                                    std::int32_t length);

    /// Whether any interface element lies under the mouse position, as every ray caster of the
    /// scene's interface event dispatcher reports it (not only the top-most element). False
    /// when the scene has no dispatcher. Needs an InputServer in the world.
    static bool IsPointerOverUI(const pulley::World& world);
};

} // namespace Talvo::PrototypeTemplate
