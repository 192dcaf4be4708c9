/*
 * Stores named properties in one sorted map per kind, so one name can hold a colour, a float and a
 * texture at once. Setters replace an earlier value, and getters return a copy.
 */
#include "engine/render/material.h"

#include "engine/render/detail/property_checks.h"

#include <stdexcept>

namespace pulley {

Material::Material(std::string id)
    : _id(std::move(id)) {
    // Tests the member, because `id` has already been moved from.
    if (_id.empty()) {
        throw std::invalid_argument("a material needs a non-empty id");
    }
}

// Both checks run before `name` is moved into the map, so a throw leaves the earlier value in
// place.
void Material::SetColor(std::string name, Color value) {
    detail::CheckPropertyName(name, "material '" + _id + "'");
    detail::CheckFiniteColor(value, name);
    _colors.insert_or_assign(std::move(name), value);
}

std::optional<Color> Material::GetColor(std::string_view name) const {
    const auto it = _colors.find(name);
    return it == _colors.end() ? std::nullopt : std::optional<Color>(it->second);
}

void Material::SetFloat(std::string name, float value) {
    detail::CheckPropertyName(name, "material '" + _id + "'");
    detail::CheckFiniteFloat(value, name);
    _floats.insert_or_assign(std::move(name), value);
}

std::optional<float> Material::GetFloat(std::string_view name) const {
    const auto it = _floats.find(name);
    return it == _floats.end() ? std::nullopt : std::optional<float>(it->second);
}

// Only the slot name is checked here; the texture id is stored as given.
void Material::SetTexture(std::string name, std::string textureId) {
    detail::CheckPropertyName(name, "material '" + _id + "'");
    _textures.insert_or_assign(std::move(name), std::move(textureId));
}

std::optional<std::string> Material::GetTexture(std::string_view name) const {
    const auto it = _textures.find(name);
    return it == _textures.end() ? std::nullopt : std::optional<std::string>(it->second);
}

} // namespace pulley
