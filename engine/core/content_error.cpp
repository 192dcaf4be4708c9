/*
 * Builds the message of a content error from file, object path, field and reason, leaving out an
 * empty path or field, and keeps the four values for the accessors.
 */
#include "engine/core/content_error.h"

#include <fmt/format.h>

namespace pulley {

namespace {

std::string Describe(const std::string& file, const std::string& objectPath,
                     const std::string& field, const std::string& reason) {
    // fmt rather than string operator+: g++ 12 warns falsely (-Wrestrict) on the latter here.
    std::string text = file.empty() ? std::string("content") : file;
    if (!objectPath.empty()) {
        text += fmt::format(": object '{}'", objectPath);
    }
    if (!field.empty()) {
        // Without an object the field follows a colon, as in "a.json: field 'x': bad"; after an
        // object, a comma.
        text += fmt::format("{} field '{}'", objectPath.empty() ? ":" : ",", field);
    }
    return fmt::format("{}: {}", text, reason);
}

} // namespace

// The base is initialised before the members, so the message is built before the strings are
// moved.
ContentError::ContentError(std::string file, std::string objectPath, std::string field,
                           std::string reason)
    : std::runtime_error(Describe(file, objectPath, field, reason))
    , _file(std::move(file))
    , _objectPath(std::move(objectPath))
    , _field(std::move(field))
    , _reason(std::move(reason)) {}

} // namespace pulley
