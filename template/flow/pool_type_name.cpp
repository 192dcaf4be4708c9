/*
 * Turns a runtime type into the short pool name used in error messages, by copying the full name
 * and cutting each qualifier once its "::" is reached.
 */
#include "template/flow/pool_type_name.h"

#include "engine/core/type_name.h"

#include <cctype>

namespace Talvo::PrototypeTemplate::detail {

std::string UnqualifiedTypeName(const std::type_info& type) {
    const std::string full = pulley::TypeName(type);
    std::string out;
    out.reserve(full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
        // For "A::B::C", "A" is copied and dropped, then "B", leaving "C". In "X<A::B>" the
        // removal stops at "<", giving "X<B>".
        if (full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // Drop the qualifier just written: the identifier, or "(anonymous namespace)",
            // before "::".
            if (!out.empty() && out.back() == ')') {
                const std::size_t open = out.rfind('(');
                out.erase(open == std::string::npos ? 0 : open);
            }
            while (!out.empty() && (std::isalnum(static_cast<unsigned char>(out.back())) != 0 ||
                                    out.back() == '_')) {
                out.pop_back();
            }
            // Steps over the second colon; the loop's own increment passes the first.
            ++i;
            continue;
        }
        out.push_back(full[i]);
    }
    return out;
}

std::string PoolTypeName(const std::type_info& elementType) {
    return "PoolImpl<" + UnqualifiedTypeName(elementType) + ">";
}

} // namespace Talvo::PrototypeTemplate::detail
