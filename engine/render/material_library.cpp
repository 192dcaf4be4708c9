/*
 * Turns JSON text into shared, immutable materials and hands them out by id. LoadJson parses the
 * document and gives each entry to a MaterialReader, which builds one Material or throws a
 * ContentError carrying the file, the id and the property path. Finished materials wait in a local
 * list and go through Add after the last one has been read. The lookups build on each other:
 * Resolve calls Get and Get calls Find, and they differ in how they treat a missing id.
 */
#include "engine/render/material_library.h"

#include "engine/core/content_error.h"
#include "engine/core/file_system.h"
#include "engine/core/hex_digit.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace pulley {

namespace {

using Json = nlohmann::ordered_json;

// Applied to document members, material ids, material members and property names alike, so a key
// such as "//glass" switches that entry off at any of these levels.
bool IsComment(std::string_view key) {
    return key.starts_with("//");
}

// Reads one material of the document; `fail` throws a ContentError for a property path.
class MaterialReader {
public:
    // Only references are kept, so both strings must outlive the reader; LoadJson creates one
    // reader per entry, inside the loop that holds the id.
    MaterialReader(const std::string& file, const std::string& id)
        : _file(file)
        , _id(id) {}

    // Starts from a default material and applies the members in document order, so whatever is
    // left out keeps its default. The first bad member throws, and the half-filled material is
    // dropped with it.
    Material Read(const Json& value) const {
        if (!value.is_object()) {
            Fail("", "expected an object, got " + Kind(value));
        }
        Material material(_id);
        for (const auto& item : value.items()) {
            // Named copies: clang 14 lambdas cannot capture structured bindings.
            const std::string key = item.key();
            const Json& member = item.value();
            if (IsComment(key)) {
                continue;
            }
            if (key == "shader") {
                if (!member.is_string()) {
                    Fail(key, "expected a shader name, got " + Kind(member));
                }
                material.SetShader(member.get<std::string>());
            } else if (key == "blend") {
                material.SetBlendMode(ReadBlend(member));
            } else if (key == "colors") {
                ForEachProperty(member, key, [&](const std::string& name, const Json& v) {
                    material.SetColor(name, ReadColor(v, key + "." + name));
                });
            } else if (key == "floats") {
                ForEachProperty(member, key, [&](const std::string& name, const Json& v) {
                    // Tested after narrowing to float, because a number such as 1e39 is finite as
                    // a double but not as a float. SetFloat would refuse it too, but without the
                    // file and property path.
                    if (!v.is_number() || !std::isfinite(v.get<float>())) {
                        Fail(key + "." + name, "expected a finite number, got " + v.dump());
                    }
                    material.SetFloat(name, v.get<float>());
                });
            } else if (key == "textures") {
                ForEachProperty(member, key, [&](const std::string& name, const Json& v) {
                    if (!v.is_string()) {
                        Fail(key + "." + name, "expected a texture id, got " + Kind(v));
                    }
                    material.SetTexture(name, v.get<std::string>());
                });
            } else {
                Fail(key, "unknown member '" + key +
                              "' (a material has shader, blend, colors, floats, textures)");
            }
        }
        return material;
    }

    // Being noreturn lets ReadBlend and ReadColor end in a call to it without returning a value.
    // It is public because LoadJson reports taken ids through it.
    [[noreturn]] void Fail(const std::string& field, const std::string& reason) const {
        throw ContentError(_file, _id, field, reason);
    }

private:
    static std::string Kind(const Json& value) {
        if (value.is_string()) {
            return "a string";
        }
        if (value.is_number()) {
            return "a number";
        }
        if (value.is_boolean()) {
            return "a boolean";
        }
        if (value.is_array()) {
            return "an array";
        }
        if (value.is_object()) {
            return "an object";
        }
        return "null";
    }

    // Hands each named property to the callback in document order. Comment keys and empty names
    // are dealt with here, so the callbacks only have to check the value.
    template <class F>
    void ForEachProperty(const Json& member, const std::string& key, F&& each) const {
        if (!member.is_object()) {
            Fail(key, "expected an object of named properties, got " + Kind(member));
        }
        for (const auto& [name, v] : member.items()) {
            if (IsComment(name)) {
                continue;
            }
            if (name.empty()) {
                Fail(key, "a property name must not be empty");
            }
            each(name, v);
        }
    }

    MaterialBlendMode ReadBlend(const Json& member) const {
        if (member.is_string()) {
            // The position of the name becomes the enum value, so EnumNames must list the names in
            // the order of the enumerators: "Additive" is found at index 2 and gives
            // MaterialBlendMode::Additive. The match is case-sensitive.
            const auto names = EnumNames(MaterialBlendMode{});
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == member.get_ref<const std::string&>()) {
                    return static_cast<MaterialBlendMode>(i);
                }
            }
        }
        Fail("blend",
             "expected \"Opaque\", \"Transparent\" or \"Additive\", got " +
                 (member.is_string() ? "\"" + member.get<std::string>() + "\"" : Kind(member)));
    }

    Color ReadColor(const Json& v, const std::string& field) const {
        if (v.is_string()) {
            const std::string& text = v.get_ref<const std::string&>();
            // Seven characters are '#' and three pairs of digits; nine add a pair for alpha.
            if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
                // Alpha starts at 1, so the six-digit form comes out opaque.
                float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
                bool ok = true;
                // The index steps over pairs at 1, 3, 5 and 7, and i / 2 maps them to channels 0
                // to 3. "F2" gives 15 * 16 + 2 = 242, and 242 / 255 is about 0.949.
                for (std::size_t i = 1; i + 1 < text.size(); i += 2) {
                    const int hi = HexDigitValue(text[i]);
                    const int lo = HexDigitValue(text[i + 1]);
                    // One bad digit clears the flag for good; the channel computed from it is then
                    // never returned, and control falls through to the error below.
                    ok = ok && hi >= 0 && lo >= 0;
                    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
                }
                if (ok) {
                    return {channels[0], channels[1], channels[2], channels[3]};
                }
            }
            Fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Array channels are taken as written, without the division by 255 of the hex form; a
            // three-element array leaves alpha at 1.
            float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number() || !std::isfinite(v[i].get<float>())) {
                    Fail(field, "colour channel " + std::to_string(i) + " is not a number");
                }
                channels[i] = v[i].get<float>();
            }
            return {channels[0], channels[1], channels[2], channels[3]};
        }
        Fail(field,
             "expected a colour \"#RRGGBB\", \"#RRGGBBAA\", [r, g, b] or [r, g, b, a], got " +
                 Kind(v));
    }

    const std::string& _file;
    const std::string& _id;
};

} // namespace

std::shared_ptr<const Material> MaterialLibrary::Add(Material material) {
    // Tested before the move below, while the id can still be read for the message.
    if (_materials.contains(material.Id())) {
        throw std::invalid_argument("the material library already has a material '" +
                                    material.Id() + "'");
    }
    auto shared = std::make_shared<const Material>(std::move(material));
    // The key comes from the shared copy, since the argument has been moved from. It always equals
    // the material's own id.
    _materials.emplace(shared->Id(), shared);
    return shared;
}

// The map's transparent comparator lets the view be compared with the keys directly, without
// building a string.
std::shared_ptr<const Material> MaterialLibrary::Find(std::string_view id) const {
    const auto it = _materials.find(id);
    return it == _materials.end() ? nullptr : it->second;
}

std::shared_ptr<const Material> MaterialLibrary::Get(std::string_view id) const {
    auto found = Find(id);
    if (found == nullptr) {
        std::string known;
        // Joins the known ids in sorted order, for example "cabin, glass, spark", so a misspelt
        // reference is easy to spot.
        for (const auto& [name, material] : _materials) {
            known += (known.empty() ? "" : ", ") + name;
        }
        throw std::out_of_range("unknown material '" + std::string(id) + "' (the library has " +
                                (known.empty() ? std::string("none") : known) + ")");
    }
    return found;
}

std::shared_ptr<const Material> MaterialLibrary::Resolve(const MaterialRef& ref) const {
    return ref.IsSet() ? Get(ref.Id()) : nullptr;
}

void MaterialLibrary::LoadJson(std::string_view text, const std::string& file) {
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& error) { // a parse error, or a number out of range
        throw ContentError(file, "", "", std::string("not valid JSON: ") + error.what());
    }
    if (!document.is_object()) {
        throw ContentError(file, "", "", "expected an object with a \"materials\" member");
    }
    // Holds the results until the whole document has passed; a throw before the final loop leaves
    // the library as it was.
    std::vector<Material> loaded;
    bool sawMaterials = false;
    for (const auto& [key, member] : document.items()) {
        if (IsComment(key)) {
            continue;
        }
        if (key != "materials") {
            throw ContentError(file, "", key,
                               "unknown member '" + key + "' (expected \"materials\")");
        }
        if (!member.is_object()) {
            throw ContentError(file, "", key, "expected an object of materials by id");
        }
        sawMaterials = true;
        for (const auto& [id, value] : member.items()) {
            if (IsComment(id)) {
                continue;
            }
            if (id.empty()) {
                throw ContentError(file, "", "materials", "a material id must not be empty");
            }
            const MaterialReader reader(file, id);
            // Tested before the value is read, so a clash with the library is reported ahead of
            // faults in the entry, and as a ContentError instead of the std::invalid_argument that
            // Add throws.
            if (_materials.contains(id)) {
                reader.Fail("", "the material id is already taken");
            }
            loaded.push_back(reader.Read(value));
        }
    }
    // Tells a missing member from an empty one: {"materials": {}} is accepted and adds nothing,
    // while {} is an error.
    if (!sawMaterials) {
        throw ContentError(file, "", "", "expected an object with a \"materials\" member");
    }
    // Inserted only once everything has been read, so a bad file adds nothing.
    for (Material& material : loaded) {
        Add(std::move(material));
    }
}

void MaterialLibrary::LoadFile(FileSystem& files, const std::filesystem::path& path) {
    LoadJson(files.ReadFile(path), path.string());
}

// The map iterates in key order, so no separate sort is needed.
std::vector<std::string> MaterialLibrary::Ids() const {
    std::vector<std::string> ids;
    ids.reserve(_materials.size());
    for (const auto& [id, material] : _materials) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace pulley
