// MaterialLibrary: the shared materials of a game, found by id.
//
// The render server owns one (RenderServer::Materials). Content authors materials in JSON files
// (the game keeps them in content/materials/*.json) and components name them by id
// (MaterialRef). The file format:
//   {
//     "//": "comment keys start with //",
//     "materials": {
//       "cabin":  {"colors": {"_BaseColor": "#F2F2F2", "_EmissionColor": [0, 0, 0]},
//                  "floats": {"_Smoothness": 0.3}},
//       "glass":  {"shader": "Lit", "blend": "Transparent",
//                  "colors": {"_BaseColor": [0.6, 0.8, 1.0, 0.35]}},
//       "spark":  {"shader": "Particle", "blend": "Additive", "textures": {"_MainTex": "spark"}}
//     }
//   }
// Every member of a material is optional: "shader" (default "Lit"), "blend" ("Opaque",
// "Transparent" or "Additive"; default "Opaque"), "colors" (name to "#RRGGBB", "#RRGGBBAA",
// [r, g, b] or [r, g, b, a], channels 0..1), "floats" (name to number), "textures" (slot name to
// texture id).
#pragma once

#include "engine/render/material.h"
#include "engine/render/material_ref.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class FileSystem;

class MaterialLibrary {
public:
    /// Adds a material and returns the shared copy renderers draw with. Throws
    /// std::invalid_argument when its id is taken.
    std::shared_ptr<const Material> Add(Material material);
    /// The material with this id, or nullptr.
    std::shared_ptr<const Material> Find(std::string_view id) const;
    /// The material with this id. Throws std::out_of_range naming the id when there is none.
    std::shared_ptr<const Material> Get(std::string_view id) const;
    /// nullptr for an unset reference; otherwise Get(ref.Id()).
    std::shared_ptr<const Material> Resolve(const MaterialRef& ref) const;

    /// Adds every material of a JSON document in the format above. `file` names it in errors.
    /// Throws ContentError (file, material id, property, reason) for malformed JSON, an unknown
    /// member, a bad value or an id that is already taken; nothing is added then.
    void LoadJson(std::string_view text, const std::string& file);
    /// Reads `path` through `files` and loads it with LoadJson. Throws FileError when the file
    /// cannot be read.
    void LoadFile(FileSystem& files, const std::filesystem::path& path);

    /// Every id, sorted.
    std::vector<std::string> Ids() const;
    std::size_t Count() const { return _materials.size(); }

private:
    std::map<std::string, std::shared_ptr<const Material>, std::less<>> _materials;
};

} // namespace pulley
