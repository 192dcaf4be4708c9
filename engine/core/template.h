// Templates: authored object trees (and scenes) loaded from content, and the copies made of them
// (the compiled tree itself is in template_content.h).
//
// A template file under content/templates/ holds {"root": <object>}; a scene file under
// content/scenes/ holds {"objects": [<object>, ...]}. An object:
//   {
//     "name": "Cabin", "active": true, "tag": "Lift", "layer": 8,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [{"type": "LiftManager", "enabled": true, "_maxWeight": 10, "_door":
//     "Cabin/Door"}], "children": [<object>, ...], "template": "lift",                      // this
//     object is a copy of template "lift"... "overrides": [{"path": "Cabin", "active": false, //
//     ...with these changes
//                    "set": [{"type": "LiftManager", "_maxWeight": 8}],
//                    "components": [<component>], "children": [<object>]}]
//   }
// Objects nest at most ContentLibrary::kMaxObjectDepth (256) levels, nested copies included.
// Keys starting with "//" are comments. Component fields are those the type declares (see
// component_registry.h and field_codec.h). Reference paths are relative to the root of the
// template that authored them; in a scene they start with the name of one of its root objects.
#pragma once

#include "engine/core/field_codec.h"
#include "engine/core/object.h"
#include "engine/core/template_content.h"
#include "engine/core/template_node.h"
#include "engine/core/template_ref.h"

#include <string>
#include <vector>

namespace pulley {

class World;

/// A copy of the template at its authored local placement, at the root or under `parent`; every
/// component of the copy is awoken (in creation order) only after the whole copy exists and its
/// references are resolved. Throws ContentError for a scene template.
GameObject& Instantiate(World& world, const Template& source, Transform* parent = nullptr);
/// A copy placed at a world position and rotation.
GameObject& Instantiate(World& world, const Template& source, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

/// A copy of a referenced template, returned as the T on its root. Throws std::logic_error when
/// the reference is empty.
template <class T>
T& Instantiate(World& world, const TemplateRef<T>& source, Transform* parent = nullptr);

/// Builds every root object of a scene now.
void BuildScene(World& world, const Template& scene);
/// Replaces the current scene at the end of this frame (objects that survive scene loads stay).
void LoadScene(World& world, const Template& scene);

namespace detail {
[[noreturn]] void ThrowEmptyTemplateRef();
} // namespace detail

template <class T>
T& Instantiate(World& world, const TemplateRef<T>& source, Transform* parent) {
    if (!source) {
        detail::ThrowEmptyTemplateRef();
    }
    GameObject& root = Instantiate(world, *source, parent);
    if constexpr (std::is_same_v<T, GameObject>) {
        return root;
    } else {
        return *root.GetComponent<T>(); // checked when content loaded
    }
}

template <class T>
struct Codec<TemplateRef<T>> {
    static Applier<TemplateRef<T>> Compile(const Json& value, CompileContext& context) {
        if (value.is_null()) {
            return AssignApplier(TemplateRef<T>());
        }
        if (!value.is_string()) {
            context.Fail("expected a template id, got " + DescribeJsonKind(value));
        }
        const Template& target = context.RequireTemplate(value.get<std::string>());
        if constexpr (!std::is_same_v<T, GameObject>) {
            const ContentError error = context.Error("template '" + target.Id() + "' has no " +
                                                     TypeName<T>() + " on its root");
            context.AddPostCheck([&target, error] {
                const auto& entries = target.Root().components;
                const bool found = std::any_of(entries.begin(), entries.end(), [](const auto& e) {
                    return dynamic_cast<const T*>(e.type->sample.get()) != nullptr;
                });
                if (!found) {
                    throw error;
                }
            });
        }
        return AssignApplier(TemplateRef<T>(&target));
    }
};

} // namespace pulley
