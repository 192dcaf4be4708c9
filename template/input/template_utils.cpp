/*
 * Two independent helpers without state: one maps a growing index onto a collection whose tail
 * repeats, the other asks the interface dispatcher what lies under the mouse.
 */
#include "template/input/template_utils.h"

#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/ui/ui_event_system.h"

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate {

std::int32_t TemplateUtils::GetModularIndexOfCollection(std::int32_t index,
                                                        std::int32_t startRepeatingIndex,
                                                        std::int32_t length) {
    // Returns before the range check, so a negative index comes back unchanged and
    // startRepeatingIndex is not validated.
    if (index < length) {
        return index;
    }
    // Also catches a length of 0 or less, so the divisor below is at least 1. With length 10 and
    // start 3, index 25 gives 3 + 22 % 7 = 4.
    if (startRepeatingIndex < 0 || startRepeatingIndex >= length) {
        throw std::invalid_argument("GetModularIndexOfCollection: startRepeatingIndex " +
                                    std::to_string(startRepeatingIndex) +
                                    " must lie in 0 .. length - 1 (length " +
                                    std::to_string(length) + ")");
    }
    // Both differences are positive and fit: index >= length > startRepeatingIndex >= 0.
    return startRepeatingIndex + (index - startRepeatingIndex) % (length - startRepeatingIndex);
}

bool TemplateUtils::IsPointerOverUI(const pulley::World& world) {
    const pulley::UiEventSystem* dispatcher = pulley::UiEventSystem::Current(world);
    if (dispatcher == nullptr) {
        return false;
    }
    const pulley::InputState& input = world.GetServer<pulley::InputServer>().State();
    // Uses the mouse position even while touches are listed, unlike InputWrapper::OverUiElements.
    return !dispatcher->RaycastAll(input.MousePosition()).empty();
}

} // namespace Talvo::PrototypeTemplate
