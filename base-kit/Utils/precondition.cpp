/*
 * Holds the one throw shared by the header's check templates.
 */
#include "base-kit/Utils/precondition.h"

namespace Talvo::Kit::BaseKit::Utils {

void Precondition::Fail(std::string_view message) {
    throw NullArgumentError(std::string(message));
}

} // namespace Talvo::Kit::BaseKit::Utils
