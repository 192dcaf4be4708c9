// MaterialPropertyBlock: per-renderer overrides of material properties.
//
// A block is a plain value: fill it, then hand it to Renderer::SetPropertyBlock, which keeps a
// copy. Changing the block afterwards changes nothing until it is set again, so one block can be
// reused for many renderers. Values in a renderer's block win over its shared material's; the
// shared material itself is never touched.
#pragma once

#include "engine/core/types.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pulley {

class MaterialPropertyBlock {
public:
    /// Sets (or replaces) a colour override. Throws std::invalid_argument when the name is empty
    /// or a channel is not finite.
    void SetColor(std::string name, Color value);
    /// The colour override of that name, or nullopt.
    std::optional<Color> GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const { return _colors.contains(name); }

    /// Sets (or replaces) a float override. Same contract as SetColor.
    void SetFloat(std::string name, float value);
    std::optional<float> GetFloat(std::string_view name) const;

    /// Removes every override.
    void Clear();
    bool IsEmpty() const { return _colors.empty() && _floats.empty(); }

    const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }

    friend bool operator==(const MaterialPropertyBlock&, const MaterialPropertyBlock&) = default;

private:
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
};

} // namespace pulley
