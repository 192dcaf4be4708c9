/*
 * Turns the use of a gone or empty Ref into a MissingReferenceError naming the type.
 */
#include "engine/core/ref.h"

#include "engine/core/type_name.h"

namespace pulley::detail {

void ThrowMissingReference(const std::type_info& type) {
    throw MissingReferenceError("the " + TypeName(type) +
                                " this handle names has been removed (or the handle is empty)");
}

} // namespace pulley::detail
