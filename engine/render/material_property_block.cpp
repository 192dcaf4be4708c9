/*
 * Keeps colour and float overrides in two separate maps, checking the name and value before each
 * write. One name may therefore hold both a colour and a float, and a rejected value leaves the
 * block as it was.
 */
#include "engine/render/material_property_block.h"

#include "engine/render/detail/property_checks.h"

namespace pulley {

void MaterialPropertyBlock::SetColor(std::string name, Color value) {
    detail::CheckPropertyName(name, "a property block");
    detail::CheckFiniteColor(value, name);
    // The move comes last because the checks above still read name.
    _colors.insert_or_assign(std::move(name), value);
}

std::optional<Color> MaterialPropertyBlock::GetColor(std::string_view name) const {
    const auto it = _colors.find(name);
    return it == _colors.end() ? std::nullopt : std::optional<Color>(it->second);
}

void MaterialPropertyBlock::SetFloat(std::string name, float value) {
    detail::CheckPropertyName(name, "a property block");
    detail::CheckFiniteFloat(value, name);
    _floats.insert_or_assign(std::move(name), value);
}

std::optional<float> MaterialPropertyBlock::GetFloat(std::string_view name) const {
    const auto it = _floats.find(name);
    return it == _floats.end() ? std::nullopt : std::optional<float>(it->second);
}

void MaterialPropertyBlock::Clear() {
    _colors.clear();
    _floats.clear();
}

} // namespace pulley
