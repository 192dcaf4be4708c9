// SpriteTable: how the window backend draws each sprite id, as a procedural shape.
//
// The game ships no sprite images: every sprite id an Image or a rich-text <sprite> names is a
// shape drawn by the interface shader (anti-aliased, with an optional outline), looked up here.
// An id the table lacks is drawn as a plain quad in the graphic's colour.
//
// File format (the game keeps it in content/sprites.json):
//   {
//     "//": "comment keys start with //",
//     "sprites": {
//       "Diamond": {"shape": "Gem", "color": "#35D07F",
//                   "outline": {"color": "#0E6B3A", "width": 0.12}},
//       "Panel":   {"shape": "RoundedRect", "radius": 0.2, "color": "#FFFFFF"},
//       "Arrow":   {"shape": "Arrow", "rotation": -90}
//     },
//     "sets": {"": ["Diamond"], "Stars": ["StarEmpty", "Star"]}
//   }
// A sprite has "shape" (one of the ShapeKind names below, required) and optionally "color"
// ("#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)]; default white; multiplied with the graphic's colour),
// "outline" ({"color", "width"}; the width is a fraction of half the shape's shorter side),
// "rotation" (degrees, counter-clockwise) and its shape's parameter: "radius" (RoundedRect corner,
// fraction of half the shorter side, default 0.3), "thickness" (Ring, default 0.3) or "inner"
// (Star inner radius, fraction of the outer, default 0.45). Shapes other than Rect and
// RoundedRect keep their aspect: they are fitted, centred, inside the rectangle.
// "sets" name the sprite sets rich text refers to (<sprite="Set" index=N>; "" is the default set
// that <sprite=N> uses), each a list of sprite ids by index.
#pragma once

#include "engine/core/types.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class FileSystem;

enum class ShapeKind {
    Rect,
    RoundedRect,
    Circle,
    Ring,
    Diamond,
    /// A diamond with a lit facet, for gems and currency.
    Gem,
    Star,
    /// Pointing up.
    Triangle,
    /// Pointing up: a head on a shaft.
    Arrow,
    /// A pointing hand, index finger up (tutorial hints).
    Hand,
};
constexpr std::array<std::string_view, 10> EnumNames(ShapeKind) {
    return {"Rect", "RoundedRect", "Circle",   "Ring",  "Diamond",
            "Gem",  "Star",        "Triangle", "Arrow", "Hand"};
}

struct SpriteShape {
    ShapeKind shape = ShapeKind::Rect;
    Color color{1.0f};
    /// The shape's parameter (see the header comment); ignored by shapes without one.
    float parameter = 0.0f;
    float rotationDegrees = 0.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    /// 0: no outline.
    float outlineWidth = 0.0f;
};

class SpriteTable {
public:
    /// Adds or replaces the sprite `id`. Throws std::invalid_argument for an empty id.
    void Add(std::string id, SpriteShape shape);
    /// The sprite `id`, or nullptr.
    const SpriteShape* Find(std::string_view id) const;
    /// The sprite a rich-text sprite run names: by `name` when it is not empty, else entry
    /// `index` of the set `asset`, else the sprite whose id is `asset` (index 0 only); nullptr
    /// when none matches.
    const SpriteShape* FindForRun(std::string_view asset, int index, std::string_view name) const;
    std::size_t Count() const { return _sprites.size(); }

    /// Adds every sprite and set of a document in the format above; `file` names it in errors.
    /// Throws ContentError (file, sprite id, member, reason) for malformed JSON, an unknown
    /// member or shape, a bad value, or a set naming a sprite the document lacks; nothing is
    /// added then.
    void LoadJson(std::string_view text, const std::string& file);
    /// Reads `path` through `files` and loads it. Throws FileError when it cannot be read.
    void LoadFile(FileSystem& files, const std::filesystem::path& path);

private:
    std::map<std::string, SpriteShape, std::less<>> _sprites;
    std::map<std::string, std::vector<std::string>, std::less<>> _sets;
};

} // namespace pulley
