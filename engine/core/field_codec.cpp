/*
 * Turns the JSON values of template fields into engine types, and later finds the objects that
 * reference paths name. While compiling, CompileContext holds the file, object and field path, so
 * a reader that meets a bad value can fail with its exact place. References pass through two
 * stages: CheckReference tests the path against the template's nodes, and the Resolve functions
 * look it up among the live objects of a copy. Both stages report trouble by throwing
 * ContentError.
 */
#include "engine/core/field_codec.h"

#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/hex_digit.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/core/template_node.h"

#include <algorithm>
#include <cctype>

namespace pulley {

CompileContext::CompileContext(ContentLibrary& library, const TemplateNode& root, std::string file,
                               std::string objectPath)
    : _library(library)
    , _root(root)
    , _file(std::move(file))
    , _objectPath(std::move(objectPath)) {}

ContentError CompileContext::Error(const std::string& reason) const {
    return ContentError(_file, _objectPath, _fieldPath, reason);
}

// Does not return. The readers below rely on that: after a failed check they go on to index the
// value without testing it again.
void CompileContext::Fail(const std::string& reason) const {
    throw Error(reason);
}

// Remembers the path's length before adding the suffix, and the destructor cuts back to it. Scopes
// must therefore end in reverse order, as nested locals do: ".colors" plus "[2]" gives
// ".colors[2]", then ".colors" again. When Fail throws, the error is built before unwinding
// shortens the path.
CompileContext::FieldScope::FieldScope(CompileContext& context, std::string_view suffix)
    : _context(context)
    , _length(context._fieldPath.size()) {
    _context._fieldPath += suffix;
}

CompileContext::FieldScope::~FieldScope() {
    _context._fieldPath.resize(_length);
}

// No live component exists at compile time, so the type test runs on the sample object of each
// component type on the target node. A null isA means that any object at the path will do.
void CompileContext::CheckReference(std::string_view path,
                                    const std::function<bool(const Component&)>* isA,
                                    const std::string& typeName) {
    const TemplateNode* target = _root.Find(path);
    // A scene's nameless top node is never built: its paths must start with a root's name.
    if (target == nullptr || (target == &_root && _root.name.empty())) {
        Fail("no object at path '" + std::string(path) + "' in this template");
    }
    _references.emplace_back(path);
    if (isA == nullptr) {
        return;
    }
    const bool found =
        std::any_of(target->components.begin(), target->components.end(),
                    [&](const ComponentEntry& entry) { return (*isA)(*entry.type->sample); });
    if (!found) {
        Fail("object '" + std::string(path) + "' has no " + typeName);
    }
}

const Template& CompileContext::RequireTemplate(std::string_view id) {
    // Find and Fail are used instead of Get so that the error names the field holding the id.
    const Template* found = _library.Find(id);
    if (found == nullptr) {
        Fail("unknown template '" + std::string(id) + "'");
    }
    return *found;
}

// The check is stored in the library, not run here, so whatever it captures must stay valid until
// it is run.
void CompileContext::AddPostCheck(std::function<void()> check) {
    _library._postChecks.push_back(std::move(check));
}

std::string DescribeJsonKind(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

namespace detail {

std::string IndexSuffix(std::size_t index) {
    std::string suffix = "[";
    suffix.append(std::to_string(index));
    suffix.push_back(']');
    return suffix;
}

// ReadGradient skips such keys, which lets authors put notes in the JSON without hitting the
// unknown member error.
bool IsCommentKey(std::string_view key) {
    return key.starts_with("//");
}

// `count` is the upper limit and `minCount` the lower. The result has as many numbers as the
// array, so callers accepting a range must look at its size before reading the optional ones.
std::vector<float> ReadNumbers(const Json& value, CompileContext& context, std::size_t count,
                               std::size_t minCount) {
    const std::string expected = minCount == count
                                     ? "an array of " + std::to_string(count) + " numbers"
                                     : "an array of " + std::to_string(minCount) + " to " +
                                           std::to_string(count) + " numbers";
    if (!value.is_array() || value.size() < minCount || value.size() > count) {
        context.Fail("expected " + expected + ", got " +
                     (value.is_array() ? std::to_string(value.size()) + " values"
                                       : DescribeJsonKind(value)));
    }
    std::vector<float> numbers;
    for (const Json& element : value) {
        if (!element.is_number()) {
            context.Fail("expected " + expected + ", got " + DescribeJsonKind(element) +
                         " inside it");
        }
        numbers.push_back(element.get<float>());
    }
    return numbers;
}

Vector4 ReadColorOrVector4(const Json& value, CompileContext& context) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            bool ok = true;
            // Each step reads the two digits after position i: "#FF8000" gives 1, 128/255 (about
            // 0.502) and 0, and alpha keeps its preset 1. A bad digit leaves `ok` false, and the
            // channels are then dropped in favour of the error below.
            for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
                const int hi = HexDigitValue(text[i + 1]);
                const int lo = HexDigitValue(text[i + 2]);
                ok = ok && hi >= 0 && lo >= 0;
                channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                return {channels[0], channels[1], channels[2], channels[3]};
            }
        }
        context.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    }
    // Array channels are taken as written, not divided by 255; three numbers mean an alpha of 1.
    auto n = ReadNumbers(value, context, 4, 3);
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

Quaternion ReadRotation(const Json& value, CompileContext& context) {
    if (value.is_object()) {
        float q[4] = {0, 0, 0, 1};
        const char* names[4] = {"x", "y", "z", "w"};
        for (int i = 0; i < 4; ++i) {
            // The presence test must come first, because indexing a const JSON object with a
            // missing key is undefined.
            if (!value.contains(names[i]) || !value[names[i]].is_number()) {
                context.Fail(std::string("expected a quaternion {\"x\", \"y\", \"z\", \"w\"}, '") +
                             names[i] + "' is missing or not a number");
            }
            q[i] = value[names[i]].get<float>();
        }
        // The constructor takes w first, while the array above holds it last.
        const Quaternion rotation(q[3], q[0], q[1], q[2]);
        // A length this close to zero gives no usable direction. Other lengths are accepted and
        // scaled to one: w = 2 with the rest 0 becomes w = 1.
        if (glm::length(rotation) < 1e-6f) {
            context.Fail("a rotation quaternion must not be zero");
        }
        return glm::normalize(rotation);
    }
    auto degrees = ReadNumbers(value, context, 3, 3);
    return Euler(Vector3(degrees[0], degrees[1], degrees[2]));
}

AnimationCurve ReadCurve(const Json& value, CompileContext& context) {
    if (!value.is_array()) {
        context.Fail("expected a curve (an array of [time, value] or "
                     "[time, value, inTangent, outTangent] keys), got " +
                     DescribeJsonKind(value));
    }
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < value.size(); ++i) {
        CompileContext::FieldScope scope(context, detail::IndexSuffix(i));
        auto n = ReadNumbers(value[i], context, 4, 2);
        // ReadNumbers takes a range, so three numbers get this far; a single tangent would not say
        // which side it belongs to.
        if (n.size() == 3) {
            context.Fail("a key has 2 numbers (time, value) or 4 (with in and out tangents)");
        }
        // Without tangents both slopes stay 0, so the curve eases between keys instead of running
        // straight: [0, 0] and [1, 1] give 0.15625 at time 0.25, not 0.25.
        Keyframe key{n[0], n[1]};
        if (n.size() == 4) {
            key.inTangent = n[2];
            key.outTangent = n[3];
        }
        keys.push_back(key);
    }
    // Keys may be authored in any order, since the constructor sorts them by time. An empty array
    // makes an empty curve, which evaluates to 0.
    return AnimationCurve(std::move(keys));
}

// Keys are gathered over the whole object and set once at the end, so the order of the members
// does not matter. A member that is left out keeps the gradient's own mode or passes an empty key
// list.
Gradient ReadGradient(const Json& value, CompileContext& context) {
    if (!value.is_object()) {
        context.Fail("expected a gradient {\"mode\", \"colors\", \"alphas\"}, got " +
                     DescribeJsonKind(value));
    }
    Gradient gradient;
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    for (const auto& [key, member] : value.items()) {
        if (IsCommentKey(key)) {
            continue;
        }
        CompileContext::FieldScope scope(context, "." + key);
        if (key == "mode") {
            // A value that is not a string compares unequal to both words and so ends in the error
            // too.
            if (member == "blend") {
                gradient.SetMode(GradientMode::Blend);
            } else if (member == "fixed") {
                gradient.SetMode(GradientMode::Fixed);
            } else {
                context.Fail("expected \"blend\" or \"fixed\", got " + member.dump());
            }
        } else if (key == "colors") {
            if (!member.is_array()) {
                context.Fail("expected an array of [time, colour] keys");
            }
            for (std::size_t i = 0; i < member.size(); ++i) {
                CompileContext::FieldScope element(context, detail::IndexSuffix(i));
                const Json& k = member[i];
                if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
                    context.Fail("expected a key [time, colour]");
                }
                const Vector4 c = ReadColorOrVector4(k[1], context);
                // The JSON puts time first, the key type puts it last. Alphas below are swapped
                // the same way: [0.25, 1] is alpha 1 at time 0.25.
                colors.push_back({c, k[0].get<float>()});
            }
        } else if (key == "alphas") {
            if (!member.is_array()) {
                context.Fail("expected an array of [time, alpha] keys");
            }
            for (std::size_t i = 0; i < member.size(); ++i) {
                CompileContext::FieldScope element(context, detail::IndexSuffix(i));
                auto n = ReadNumbers(member[i], context, 2, 2);
                alphas.push_back({n[1], n[0]});
            }
        } else {
            context.Fail("unknown gradient member '" + key + "' (expected mode, colors, alphas)");
        }
    }
    gradient.SetKeys(std::move(colors), std::move(alphas));
    return gradient;
}

namespace {

// With a root, the whole path is looked up below it. Without one, the part before the first slash
// picks a scene root and the rest is looked up below that: "lift/door/knob" finds "lift", then
// "door/knob". The first root with a matching name decides, even if the rest of the path is not
// found under it.
Transform& ResolvePath(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                       const std::string& path) {
    Transform* found = nullptr;
    if (root != nullptr) {
        found = root->GetTransform().Find(path);
    } else if (sceneRoots != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (GameObject* candidate : *sceneRoots) {
            if (candidate->Name() == first) {
                found = slash == std::string::npos
                            ? &candidate->GetTransform()
                            : candidate->GetTransform().Find(path.substr(slash + 1));
                break;
            }
        }
    }
    if (found == nullptr) {
        // The file and field are not known when a copy is built, so the error can give just the
        // root's name, if there is one, and the path.
        throw ContentError("", root != nullptr ? root->Name() : std::string(), "",
                           "no object at path '" + path + "' in this copy");
    }
    return *found;
}

} // namespace

Ref<GameObject> ResolveObject(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                              const std::string& path) {
    return Ref<GameObject>(ResolvePath(root, sceneRoots, path).GetGameObject());
}

Ref<Transform> ResolveTransform(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                                const std::string& path) {
    return Ref<Transform>(ResolvePath(root, sceneRoots, path));
}

// Returns the first component, in the object's own order, that passes isA, which must not be null.
// A missing object throws, but an object without a match gives an empty Ref.
Ref<Component> ResolveComponent(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                                const std::string& path, bool (*isA)(const Component&)) {
    for (const auto& component : ResolvePath(root, sceneRoots, path).GetGameObject().Components()) {
        if (isA(*component)) {
            return Ref<Component>(*component);
        }
    }
    return {};
}

} // namespace detail

} // namespace pulley
