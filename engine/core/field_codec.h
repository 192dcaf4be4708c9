// Field codecs: how an authored JSON value becomes a typed field value.
//
// Compile runs when content loads: it checks the value (and, for references, that the target
// exists) and returns an applier that writes the value into a fresh copy. So bad content stops
// loading with a ContentError, never a half-built object later.
//
// Authored forms:
//   bool, integers, float, double     JSON booleans and numbers (integers range-checked)
//   std::string                       a string
//   enums                             a number, or a name when the enum's namespace declares
//                                     `constexpr std::array<std::string_view, N> EnumNames(E)`
//   Vector2/3                         [x, y] / [x, y, z]
//   Vector4 (also Color)              [x, y, z, w], [r, g, b] (alpha 1) or "#RRGGBB" / "#RRGGBBAA"
//   Quaternion                        [x, y, z] Euler degrees, or {"x","y","z","w"}
//   AnimationCurve                    [[time, value], [time, value, inTangent, outTangent], ...]
//   Gradient                          {"mode": "blend"|"fixed", "colors": [[t, colour], ...],
//                                      "alphas": [[t, alpha], ...]}
//   std::vector<X>, std::array<X, N>  arrays
//   Ref<GameObject|Transform|C>       a path of names from the template's root ("Cabin/Door";
//                                     "." is the root), or null
//   TemplateRef<T>                    a template id ("lift"), or null
//   records                           objects; a record type declares
//                                     `static void Describe(FieldTable<Record>&)`
// Other types can be supported by specialising Codec<V>.
#pragma once

#include "engine/core/content_error.h"
#include "engine/core/curve.h"
#include "engine/core/field_apply.h"
#include "engine/core/gradient.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/type_name.h"
#include "engine/core/types.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pulley {

using Json = nlohmann::ordered_json;

class Component;
class ContentLibrary;
class GameObject;
class Template;
class Transform;
struct TemplateNode;

/// Where a value is being compiled, for checks and error messages.
class CompileContext {
public:
    CompileContext(ContentLibrary& library, const TemplateNode& root, std::string file,
                   std::string objectPath);

    /// Throws a ContentError naming the file, object, field and reason.
    [[noreturn]] void Fail(const std::string& reason) const;
    ContentError Error(const std::string& reason) const;

    const std::string& File() const { return _file; }
    const std::string& ObjectPath() const { return _objectPath; }
    const std::string& FieldPath() const { return _fieldPath; }

    /// Extends the field path ("LiftManager._lifts" + "[1]" + ".LiftObject") while alive.
    class FieldScope {
    public:
        FieldScope(CompileContext& context, std::string_view suffix);
        ~FieldScope();
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        CompileContext& _context;
        std::size_t _length;
    };

    /// Fails unless `path` names an object of the template that has a component passing `isA`
    /// (nullptr: any object will do).
    void CheckReference(std::string_view path, const std::function<bool(const Component&)>* isA,
                        const std::string& typeName);
    /// The reference paths checked since the last call.
    std::vector<std::string> TakeReferences() { return std::exchange(_references, {}); }
    /// The template with this id; fails when there is none.
    const Template& RequireTemplate(std::string_view id);
    /// A check run once every template has loaded (a referenced template's root type).
    void AddPostCheck(std::function<void()> check);

    const ContentLibrary& Library() const { return _library; }

private:
    ContentLibrary& _library;
    const TemplateNode& _root;
    std::string _file;
    std::string _objectPath;
    std::string _fieldPath;
    std::vector<std::string> _references;
};

/// "a number", "a string", ... for error messages.
std::string DescribeJsonKind(const Json& value);

template <class V>
Applier<V> AssignApplier(V value) {
    return [value = std::move(value)](V& target, ApplyContext&) { target = value; };
}

template <class V, class Enable = void>
struct Codec; // specialise for a new authored type: static Applier<V> Compile(const Json&,
              // CompileContext&)

template <class T>
class FieldTable;

template <class V>
concept Record = requires(FieldTable<V>& table) {
    V::Describe(table);
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    EnumNames(e);
};

// --- Scalars ---------------------------------------------------------------------------------

template <>
struct Codec<bool> {
    static Applier<bool> Compile(const Json& value, CompileContext& context) {
        if (!value.is_boolean()) {
            context.Fail("expected true or false, got " + DescribeJsonKind(value));
        }
        return AssignApplier(value.get<bool>());
    }
};

template <class V>
requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct Codec<V> {
    static V Decode(const Json& value, CompileContext& context) {
        if (value.is_number_float()) {
            // Range-checked as a double before any cast: casting an out-of-range double is
            // undefined. 2^63 and 2^64 are exact doubles, so the bounds are exact too.
            const double d = value.get<double>();
            const double low = static_cast<double>(std::numeric_limits<V>::min());
            const double high = std::is_signed_v<V> || sizeof(V) < 8
                                    ? static_cast<double>(std::numeric_limits<V>::max())
                                    : 18446744073709551615.0;
            if (!std::isfinite(d) || d != std::floor(d)) {
                context.Fail("expected a whole number, got " + value.dump());
            }
            if (d < low || d >= high + (sizeof(V) < 8 ? 1.0 : 0.0)) {
                context.Fail("number " + value.dump() + " is out of range for " + TypeName<V>());
            }
            return static_cast<V>(d);
        }
        if (!value.is_number_integer()) {
            context.Fail("expected a whole number, got " + DescribeJsonKind(value));
        }
        const bool negative =
            value.type() == Json::value_t::number_integer && value.get<std::int64_t>() < 0;
        bool fits;
        if (negative) {
            fits =
                std::is_signed_v<V> && value.get<std::int64_t>() >=
                                           static_cast<std::int64_t>(std::numeric_limits<V>::min());
        } else {
            fits = value.get<std::uint64_t>() <=
                   static_cast<std::uint64_t>(std::numeric_limits<V>::max());
        }
        if (!fits) {
            context.Fail("number " + value.dump() + " is out of range for " + TypeName<V>());
        }
        return negative ? static_cast<V>(value.get<std::int64_t>())
                        : static_cast<V>(value.get<std::uint64_t>());
    }
    static Applier<V> Compile(const Json& value, CompileContext& context) {
        return AssignApplier(Decode(value, context));
    }
};

template <class V>
requires std::is_floating_point_v<V>
struct Codec<V> {
    static V Decode(const Json& value, CompileContext& context) {
        if (!value.is_number()) {
            context.Fail("expected a number, got " + DescribeJsonKind(value));
        }
        return static_cast<V>(value.get<double>());
    }
    static Applier<V> Compile(const Json& value, CompileContext& context) {
        return AssignApplier(Decode(value, context));
    }
};

template <>
struct Codec<std::string> {
    static Applier<std::string> Compile(const Json& value, CompileContext& context) {
        if (!value.is_string()) {
            context.Fail("expected a string, got " + DescribeJsonKind(value));
        }
        return AssignApplier(value.get<std::string>());
    }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    using Underlying = std::underlying_type_t<E>;
    static Applier<E> Compile(const Json& value, CompileContext& context) {
        if constexpr (NamedEnum<E>) {
            if (value.is_string()) {
                const auto names = EnumNames(E{});
                const std::string& text = value.get_ref<const std::string&>();
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == text) {
                        return AssignApplier(static_cast<E>(i));
                    }
                }
                std::string known;
                for (std::string_view name : names) {
                    known += (known.empty() ? "" : ", ") + std::string(name);
                }
                context.Fail("unknown " + TypeName<E>() + " value '" + text +
                             "' (expected one of " + known + ")");
            }
        }
        return AssignApplier(static_cast<E>(Codec<Underlying>::Decode(value, context)));
    }
};

// --- Vectors, colours, rotations -------------------------------------------------------------

namespace detail {

/// "[i]" for field paths (built by appending: g++ 12 warns falsely on operator+ chains here).
std::string IndexSuffix(std::size_t index);

/// Reads an array of exactly `count` numbers (or, when minCount < count, at least minCount).
std::vector<float> ReadNumbers(const Json& value, CompileContext& context, std::size_t count,
                               std::size_t minCount);
Vector4 ReadColorOrVector4(const Json& value, CompileContext& context);
AnimationCurve ReadCurve(const Json& value, CompileContext& context);
Gradient ReadGradient(const Json& value, CompileContext& context);
Quaternion ReadRotation(const Json& value, CompileContext& context);

} // namespace detail

template <>
struct Codec<Vector2> {
    static Applier<Vector2> Compile(const Json& value, CompileContext& context) {
        auto n = detail::ReadNumbers(value, context, 2, 2);
        return AssignApplier(Vector2(n[0], n[1]));
    }
};

template <>
struct Codec<Vector3> {
    static Applier<Vector3> Compile(const Json& value, CompileContext& context) {
        auto n = detail::ReadNumbers(value, context, 3, 3);
        return AssignApplier(Vector3(n[0], n[1], n[2]));
    }
};

template <>
struct Codec<Vector4> {
    static Applier<Vector4> Compile(const Json& value, CompileContext& context) {
        return AssignApplier(detail::ReadColorOrVector4(value, context));
    }
};

template <>
struct Codec<Quaternion> {
    static Applier<Quaternion> Compile(const Json& value, CompileContext& context) {
        return AssignApplier(detail::ReadRotation(value, context));
    }
};

template <>
struct Codec<AnimationCurve> {
    static Applier<AnimationCurve> Compile(const Json& value, CompileContext& context) {
        return AssignApplier(detail::ReadCurve(value, context));
    }
};

template <>
struct Codec<Gradient> {
    static Applier<Gradient> Compile(const Json& value, CompileContext& context) {
        return AssignApplier(detail::ReadGradient(value, context));
    }
};

// --- Containers ------------------------------------------------------------------------------

template <class X>
struct Codec<std::vector<X>> {
    static Applier<std::vector<X>> Compile(const Json& value, CompileContext& context) {
        if (!value.is_array()) {
            context.Fail("expected an array, got " + DescribeJsonKind(value));
        }
        std::vector<Applier<X>> elements;
        for (std::size_t i = 0; i < value.size(); ++i) {
            CompileContext::FieldScope scope(context, detail::IndexSuffix(i));
            elements.push_back(Codec<X>::Compile(value[i], context));
        }
        // Sized once, before any element applies, so deferred references into it stay valid.
        return [elements = std::move(elements)](std::vector<X>& target, ApplyContext& apply) {
            target.clear();
            target.resize(elements.size());
            for (std::size_t i = 0; i < elements.size(); ++i) {
                elements[i](target[i], apply);
            }
        };
    }
};

template <class X, std::size_t N>
struct Codec<std::array<X, N>> {
    static Applier<std::array<X, N>> Compile(const Json& value, CompileContext& context) {
        if (!value.is_array() || value.size() != N) {
            context.Fail("expected an array of " + std::to_string(N) + " values, got " +
                         (value.is_array() ? std::to_string(value.size()) + " values"
                                           : DescribeJsonKind(value)));
        }
        std::vector<Applier<X>> elements;
        for (std::size_t i = 0; i < N; ++i) {
            CompileContext::FieldScope scope(context, detail::IndexSuffix(i));
            elements.push_back(Codec<X>::Compile(value[i], context));
        }
        return [elements = std::move(elements)](std::array<X, N>& target, ApplyContext& apply) {
            for (std::size_t i = 0; i < N; ++i) {
                elements[i](target[i], apply);
            }
        };
    }
};

// --- References ------------------------------------------------------------------------------

namespace detail {

// What a reference field holds once its copy exists: the object at `path` below `root` (or among
// the scene roots when root is null), its Transform, or its first component passing `isA`. Each
// throws ContentError when no object is there (a copy changed since it was checked). Out of line
// so that this header needs no complete scene object.
Ref<GameObject> ResolveObject(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                              const std::string& path);
Ref<Transform> ResolveTransform(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                                const std::string& path);
Ref<Component> ResolveComponent(GameObject* root, const std::vector<GameObject*>* sceneRoots,
                                const std::string& path, bool (*isA)(const Component&));

} // namespace detail

template <class T>
struct Codec<Ref<T>> {
    static Applier<Ref<T>> Compile(const Json& value, CompileContext& context) {
        if (value.is_null()) {
            return AssignApplier(Ref<T>());
        }
        if (!value.is_string()) {
            context.Fail("expected a path of object names, got " + DescribeJsonKind(value));
        }
        std::string path = value.get<std::string>();
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            context.CheckReference(path, nullptr, TypeName<T>());
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Ref fields point at components");
            const std::function<bool(const Component&)> isA = [](const Component& c) {
                return dynamic_cast<const T*>(&c) != nullptr;
            };
            context.CheckReference(path, &isA, TypeName<T>());
        }
        return [path](Ref<T>& target, ApplyContext& apply) {
            GameObject* root = apply.root;
            const std::vector<GameObject*>* sceneRoots = apply.sceneRoots;
            apply.deferred.push_back([&target, root, sceneRoots, path] {
                if constexpr (std::is_same_v<T, GameObject>) {
                    target = detail::ResolveObject(root, sceneRoots, path);
                } else if constexpr (std::is_same_v<T, Transform>) {
                    target = detail::ResolveTransform(root, sceneRoots, path);
                } else {
                    const auto isT = [](const Component& c) {
                        return dynamic_cast<const T*>(&c) != nullptr;
                    };
                    target = detail::ResolveComponent(root, sceneRoots, path, isT).template As<T>();
                }
            });
        };
    }
};

// --- Records ---------------------------------------------------------------------------------

template <class T>
class FieldTable {
public:
    struct Entry {
        std::string name;
        std::function<Applier<T>(const Json&, CompileContext&)> compile;
    };

    /// Declares an authored field. The member may belong to a base class of T.
    template <class M, class B>
    requires std::is_base_of_v<B, T> FieldTable& Field(std::string name, M B::*member) {
        _entries.push_back({std::move(name), [member](const Json& value, CompileContext& context) {
                                Applier<M> inner = Codec<M>::Compile(value, context);
                                return Applier<T>([member, inner](T& target, ApplyContext& apply) {
                                    inner(static_cast<B&>(target).*member, apply);
                                });
                            }});
        return *this;
    }

    /// Takes over every field a base class declares.
    template <class B>
    requires(std::is_base_of_v<B, T>&& Record<B>) FieldTable& Inherit() {
        FieldTable<B> base;
        B::Describe(base);
        for (const auto& entry : base.Entries()) {
            auto compileBase = entry.compile;
            _entries.push_back(
                {entry.name, [compileBase](const Json& value, CompileContext& context) {
                     Applier<B> inner = compileBase(value, context);
                     return Applier<T>([inner](T& target, ApplyContext& apply) {
                         inner(static_cast<B&>(target), apply);
                     });
                 }});
        }
        return *this;
    }

    const std::vector<Entry>& Entries() const { return _entries; }

    const Entry* Find(std::string_view name) const {
        for (const auto& entry : _entries) {
            if (entry.name == name) {
                return &entry;
            }
        }
        return nullptr;
    }

    /// "a, b, c" for error messages.
    std::string Names() const {
        std::string names;
        for (const auto& entry : _entries) {
            names += (names.empty() ? "" : ", ") + entry.name;
        }
        return names.empty() ? std::string("no authored fields") : names;
    }

private:
    std::vector<Entry> _entries;
};

namespace detail {

/// Keys of an authored object that are not fields ("//" comments).
bool IsCommentKey(std::string_view key);

} // namespace detail

template <Record V>
struct Codec<V> {
    static Applier<V> Compile(const Json& value, CompileContext& context) {
        if (!value.is_object()) {
            context.Fail("expected an object, got " + DescribeJsonKind(value));
        }
        FieldTable<V> table;
        V::Describe(table);
        std::vector<Applier<V>> fields;
        for (const auto& [key, fieldValue] : value.items()) {
            if (detail::IsCommentKey(key)) {
                continue;
            }
            const auto* entry = table.Find(key);
            if (entry == nullptr) {
                context.Fail("unknown field '" + key + "' of " + TypeName<V>() + " (it has " +
                             table.Names() + ")");
            }
            CompileContext::FieldScope scope(context, "." + key);
            fields.push_back(entry->compile(fieldValue, context));
        }
        return [fields = std::move(fields)](V& target, ApplyContext& apply) {
            for (const auto& field : fields) {
                field(target, apply);
            }
        };
    }
};

} // namespace pulley
