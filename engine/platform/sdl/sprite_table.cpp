/*
 * Reads sprite shapes and sprite sets from JSON, checks them and keeps them in two maps for lookup
 * by id. LoadFile hands the text to LoadJson, which runs one SpriteReader per sprite and gathers
 * the results in local maps; they are merged into the table only when the whole document has
 * passed, set references included. A bad value therefore ends in a ContentError with the table
 * unchanged. Later documents override earlier ones entry by entry.
 */
#include "engine/platform/sdl/sprite_table.h"

#include "engine/core/content_error.h"
#include "engine/core/file_system.h"
#include "engine/ui/rich_text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace pulley {

namespace {

using Json = nlohmann::ordered_json;

// Tested in every object of the format, so a sprite or set whose name starts with these two
// characters is skipped too.
bool IsComment(std::string_view key) {
    return key.starts_with("//");
}

// Turns the JSON of one sprite into a SpriteShape, stopping at the first error. The id serves only
// to name the sprite in that error.
class SpriteReader {
public:
    SpriteReader(const std::string& file, std::string id)
        : _file(file)
        , _id(std::move(id)) {}

    // Members may come in any order, so the shape may still be unknown when its parameter is read.
    // The parameter is set aside with its name and checked after the loop.
    SpriteShape Read(const Json& value) const {
        if (!value.is_object()) {
            Fail("", "expected an object with a \"shape\", got " + Describe(value));
        }
        SpriteShape sprite;
        bool hasShape = false;
        std::string parameterName;
        float parameter = 0.0f;
        for (const auto& item : value.items()) {
            const std::string key = item.key();
            const Json& member = item.value();
            if (IsComment(key)) {
                continue;
            }
            if (key == "shape") {
                sprite.shape = ReadShape(member);
                hasShape = true;
            } else if (key == "color") {
                sprite.color = ReadColor(member, key);
            } else if (key == "rotation") {
                sprite.rotationDegrees = ReadNumber(member, key);
            } else if (key == "outline") {
                ReadOutline(member, sprite);
            } else if (key == "radius" || key == "thickness" || key == "inner") {
                parameterName = key;
                parameter = ReadNumber(member, key);
            } else {
                Fail(key, "unknown member '" + key +
                              "' (a sprite has shape, color, outline, rotation and its shape's "
                              "radius, thickness or inner)");
            }
        }
        if (!hasShape) {
            Fail("shape", "a sprite needs a \"shape\"");
        }
        sprite.parameter = DefaultParameter(sprite.shape);
        if (!parameterName.empty()) {
            // ParameterName is empty for shapes without a parameter, so a radius on a Circle fails
            // here just as an inner on a Ring does.
            if (parameterName != ParameterName(sprite.shape)) {
                Fail(parameterName, "'" + parameterName + "' does not apply to shape " +
                                        std::string(EnumNames(
                                            ShapeKind{})[static_cast<std::size_t>(sprite.shape)]));
            }
            if (!(parameter >= 0.0f && parameter <= 1.0f)) {
                Fail(parameterName,
                     "expected a fraction in 0..1, got " + std::to_string(parameter));
            }
            sprite.parameter = parameter;
        }
        return sprite;
    }

    // Being noreturn, it lets ReadShape and ReadColor end in a call to it without returning a
    // value.
    [[noreturn]] void Fail(const std::string& field, const std::string& reason) const {
        throw ContentError(_file, _id, field, reason);
    }

    static std::string Describe(const Json& value) {
        if (value.is_string()) {
            return "\"" + value.get<std::string>() + "\"";
        }
        return value.dump();
    }

private:
    static std::string_view ParameterName(ShapeKind shape) {
        switch (shape) {
        case ShapeKind::RoundedRect:
            return "radius";
        case ShapeKind::Ring:
            return "thickness";
        case ShapeKind::Star:
            return "inner";
        default:
            return "";
        }
    }

    // In the ring formula of kUiFragment, 0.3 gives a band from radius 0.7 to 1.
    static float DefaultParameter(ShapeKind shape) {
        switch (shape) {
        case ShapeKind::RoundedRect:
        case ShapeKind::Ring:
            return 0.3f;
        case ShapeKind::Star:
            return 0.45f;
        default:
            return 0.0f;
        }
    }

    // The position in EnumNames becomes the enum value, so that list must keep the order of
    // ShapeKind: "Gem" at index 5 gives ShapeKind::Gem. Matching is case-sensitive, and a value
    // that is not a string ends in the same error as an unknown name.
    ShapeKind ReadShape(const Json& member) const {
        const auto names = EnumNames(ShapeKind{});
        if (member.is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == member.get_ref<const std::string&>()) {
                    return static_cast<ShapeKind>(i);
                }
            }
        }
        std::string known;
        for (std::string_view name : names) {
            known += (known.empty() ? "" : ", ") + std::string(name);
        }
        Fail("shape", "unknown shape " + Describe(member) + " (known: " + known + ")");
    }

    float ReadNumber(const Json& member, const std::string& field) const {
        if (!member.is_number() || !std::isfinite(member.get<double>())) {
            Fail(field, "expected a finite number, got " + Describe(member));
        }
        return member.get<float>();
    }

    // A string that ParseHexColor rejects falls through to the error at the end, as does an array
    // of the wrong length. Array components are kept as given, not clamped to 0..1.
    Color ReadColor(const Json& member, const std::string& field) const {
        if (member.is_string()) {
            if (auto color = ParseHexColor(member.get_ref<const std::string&>())) {
                return *color;
            }
        } else if (member.is_array() && (member.size() == 3 || member.size() == 4)) {
            // Starts as opaque white so that three components leave alpha at 1: [1, 0.5, 0]
            // becomes (1, 0.5, 0, 1).
            Color color(1.0f);
            for (std::size_t i = 0; i < member.size(); ++i) {
                color[static_cast<int>(i)] = ReadNumber(member[i], field);
            }
            return color;
        }
        Fail(field,
             "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], got " + Describe(member));
    }

    void ReadOutline(const Json& member, SpriteShape& sprite) const {
        if (!member.is_object()) {
            Fail("outline", "expected {\"color\", \"width\"}, got " + Describe(member));
        }
        // The outline object alone turns the outline on, even when it is empty or has only a
        // colour. An explicit width of 0 turns it off again.
        sprite.outlineWidth = 0.1f;
        for (const auto& item : member.items()) {
            const std::string key = item.key();
            if (IsComment(key)) {
                continue;
            }
            if (key == "color") {
                sprite.outlineColor = ReadColor(item.value(), "outline.color");
            } else if (key == "width") {
                sprite.outlineWidth = ReadNumber(item.value(), "outline.width");
                if (sprite.outlineWidth < 0.0f || sprite.outlineWidth > 1.0f) {
                    Fail("outline.width",
                         "expected a fraction in 0..1, got " + std::to_string(sprite.outlineWidth));
                }
            } else {
                Fail("outline." + key,
                     "unknown member '" + key + "' (an outline has color, width)");
            }
        }
    }

    // A reference, so the string passed in must outlive the reader; LoadJson uses each reader
    // within a single expression.
    const std::string& _file;
    std::string _id;
};

} // namespace

// Replacing an id overwrites the entry in place, so pointers that Find returned earlier see the
// new shape.
void SpriteTable::Add(std::string id, SpriteShape shape) {
    if (id.empty()) {
        throw std::invalid_argument("SpriteTable::Add: a sprite id must not be empty");
    }
    _sprites.insert_or_assign(std::move(id), shape);
}

// The map's std::less<> compares a string_view directly, without building a string. The pointer
// stays valid through later additions, since map nodes do not move and no method here erases one.
const SpriteShape* SpriteTable::Find(std::string_view id) const {
    const auto it = _sprites.find(id);
    return it == _sprites.end() ? nullptr : &it->second;
}

const SpriteShape* SpriteTable::FindForRun(std::string_view asset, int index,
                                           std::string_view name) const {
    // A name decides alone: if it is unknown the result is null, and asset and index are not
    // tried.
    if (!name.empty()) {
        return Find(name);
    }
    // A set hides a sprite of the same id: with "Stars" holding two ids, index 1 gives the second,
    // while 2 or -1 gives null even if a sprite "Stars" exists.
    if (const auto set = _sets.find(asset); set != _sets.end()) {
        if (index >= 0 && static_cast<std::size_t>(index) < set->second.size()) {
            return Find(set->second[static_cast<std::size_t>(index)]);
        }
        return nullptr;
    }
    return !asset.empty() && index == 0 ? Find(asset) : nullptr;
}

void SpriteTable::LoadJson(std::string_view text, const std::string& file) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const nlohmann::json::exception& e) { // a parse error, or a number out of range
        throw ContentError(file, "", "", std::string("malformed JSON: ") + e.what());
    }
    if (!document.is_object()) {
        throw ContentError(file, "", "", "expected an object with \"sprites\" and \"sets\"");
    }
    std::map<std::string, SpriteShape, std::less<>> sprites;
    std::map<std::string, std::vector<std::string>, std::less<>> sets;
    for (const auto& item : document.items()) {
        const std::string key = item.key();
        const Json& member = item.value();
        if (IsComment(key)) {
            continue;
        }
        if (key == "sprites") {
            if (!member.is_object()) {
                throw ContentError(file, "", key, "expected an object of sprites by id");
            }
            for (const auto& sprite : member.items()) {
                if (IsComment(sprite.key())) {
                    continue;
                }
                // The same rule as in Add, repeated because the merge below writes to the map
                // directly.
                if (sprite.key().empty()) {
                    throw ContentError(file, "", key, "a sprite id must not be empty");
                }
                sprites.insert_or_assign(sprite.key(),
                                         SpriteReader(file, sprite.key()).Read(sprite.value()));
            }
        } else if (key == "sets") {
            if (!member.is_object()) {
                throw ContentError(file, "", key, "expected an object of sprite-id lists by name");
            }
            for (const auto& set : member.items()) {
                if (IsComment(set.key())) {
                    continue;
                }
                const std::string field = "sets." + set.key();
                if (!set.value().is_array()) {
                    throw ContentError(file, "", field, "expected a list of sprite ids");
                }
                std::vector<std::string> ids;
                for (const Json& id : set.value()) {
                    if (!id.is_string()) {
                        throw ContentError(file, "", field,
                                           "expected sprite ids, got " + id.dump());
                    }
                    ids.push_back(id.get<std::string>());
                }
                sets.insert_or_assign(set.key(), std::move(ids));
            }
        } else {
            throw ContentError(file, "", key,
                               "unknown member '" + key + "' (the file has sprites and sets)");
        }
    }
    // Checked after the loop because "sets" may stand before "sprites". A set may also name a
    // sprite that is already in the table from an earlier load or Add.
    for (const auto& [name, ids] : sets) {
        for (const std::string& id : ids) {
            if (!sprites.contains(id) && !_sprites.contains(id)) {
                throw ContentError(file, "", "sets." + name, "no sprite '" + id + "'");
            }
        }
    }
    // No content error can occur from here on, so the merge starts only now. A set with a known
    // name is replaced as a whole, not extended.
    for (auto& [id, sprite] : sprites) {
        _sprites.insert_or_assign(id, sprite);
    }
    for (auto& [name, ids] : sets) {
        _sets.insert_or_assign(name, std::move(ids));
    }
}

// The generic form gives forward slashes on every platform, so error texts name a file the same
// way everywhere.
void SpriteTable::LoadFile(FileSystem& files, const std::filesystem::path& path) {
    LoadJson(files.ReadFile(path), path.generic_string());
}

} // namespace pulley
