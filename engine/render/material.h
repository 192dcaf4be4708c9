// Material: a shared look (shader, blend mode, named colours, floats and textures) that many
// renderers draw with.
//
// Materials are shared assets: a renderer never changes the material it draws with. Per-renderer
// changes go into the renderer's MaterialPropertyBlock, which the backend applies on top of the
// shared values (see Renderer::ResolvedColor). Property names follow the usual shader names
// ("_Color", "_BaseColor", "_EmissionColor", "_Smoothness").
#pragma once

#include "engine/core/types.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pulley {

/// How the backend blends a surface with what is behind it.
enum class MaterialBlendMode {
    /// Written over the background, depth-tested and depth-writing; drawn first.
    Opaque,
    /// Alpha blending (glass, fades); drawn after every opaque surface of its sorting layer.
    Transparent,
    /// Added to what is behind it (sparks, glows).
    Additive,
};
constexpr std::array<std::string_view, 3> EnumNames(MaterialBlendMode) {
    return {"Opaque", "Transparent", "Additive"};
}

class Material {
public:
    /// A material named `id` with shader "Lit", Opaque blending and no properties. Throws
    /// std::invalid_argument when id is empty.
    explicit Material(std::string id);

    const std::string& Id() const { return _id; }

    /// The backend's shader name; "Lit" by default. Unknown names are the backend's concern.
    const std::string& Shader() const { return _shader; }
    void SetShader(std::string shader) { _shader = std::move(shader); }

    MaterialBlendMode BlendMode() const { return _blendMode; }
    void SetBlendMode(MaterialBlendMode mode) { _blendMode = mode; }

    /// Sets a colour property. Throws std::invalid_argument when the name is empty or a channel
    /// is not finite.
    void SetColor(std::string name, Color value);
    /// The colour property, or nullopt when the material has none of that name.
    std::optional<Color> GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const { return _colors.contains(name); }

    /// Sets a float property. Same contract as SetColor.
    void SetFloat(std::string name, float value);
    std::optional<float> GetFloat(std::string_view name) const;

    /// Names a texture (an id the backend loads) for a texture slot ("_MainTex"). Throws
    /// std::invalid_argument when the slot name is empty.
    void SetTexture(std::string name, std::string textureId);
    std::optional<std::string> GetTexture(std::string_view name) const;

    const std::map<std::string, Color, std::less<>>& Colors() const { return _colors; }
    const std::map<std::string, float, std::less<>>& Floats() const { return _floats; }
    const std::map<std::string, std::string, std::less<>>& Textures() const { return _textures; }

private:
    std::string _id;
    std::string _shader = "Lit";
    MaterialBlendMode _blendMode = MaterialBlendMode::Opaque;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, std::string, std::less<>> _textures;
};

} // namespace pulley
