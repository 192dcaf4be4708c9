#include "engine/core/content_error.h"

namespace pulley {

namespace {

std::string Describe(const std::string& file, const std::string& objectPath,
                     const std::string& field, const std::string& reason) {
    std::string text = file.empty() ? std::string("content") : file;
    if (!objectPath.empty()) {
        text += ": object '" + objectPath + "'";
    }
    if (!field.empty()) {
        text += (objectPath.empty() ? ": field '" : ", field '") + field + "'";
    }
    return text + ": " + reason;
}

} // namespace

ContentError::ContentError(std::string file, std::string objectPath, std::string field,
                           std::string reason)
    : std::runtime_error(Describe(file, objectPath, field, reason))
    , _file(std::move(file))
    , _objectPath(std::move(objectPath))
    , _field(std::move(field))
    , _reason(std::move(reason)) {}

} // namespace pulley
