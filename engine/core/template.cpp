/*
 * Builds live objects in a world from template trees, either one object with its children or a
 * whole scene. Both paths open an AwakeBatch and let CopyBuilder create the objects parent first,
 * applying component fields as it goes. Fields can put work on a deferred list, which runs once
 * the whole tree exists, so a reference may point at an object built later. The batch has to stay
 * open until those references are resolved. LoadScene builds nothing itself but hands the world a
 * callback that does.
 */
#include "engine/core/template.h"

#include "engine/core/component_registry.h"
#include "engine/core/world.h"

#include <stdexcept>

namespace pulley {

namespace {

// One body serves the const and the mutable Find. Empty and "." segments are skipped, so "/a//./b"
// means "a/b" and an empty path gives the start node. ".." has no special meaning and is matched
// as a name. Among siblings of the same name the first wins, with no return to the others if the
// rest of the path fails.
template <class Node>
Node* FindNode(Node& start, std::string_view path) {
    Node* current = &start;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".") {
            continue;
        }
        auto it = std::find_if(current->children.begin(), current->children.end(),
                               [&](const TemplateNode& c) { return c.name == name; });
        if (it == current->children.end()) {
            return nullptr;
        }
        current = &*it;
    }
    return current;
}

// Holds the state of one copy or one scene. _roots is the stack of instance roots enclosing the
// node being built; Build pushes and pops in pairs, so it returns with the stack as it found it.
class CopyBuilder {
public:
    explicit CopyBuilder(World& world)
        : _world(world) {}

    /// A scene's roots share one namespace of references: its own fields resolve from the scene.
    GameObject& BuildSceneRoot(const TemplateNode& node) {
        // The null entry at the bottom stands for the scene itself. It gives the fields of objects
        // outside any instance an entry to select; without it the index in Build would run below
        // zero.
        if (_roots.empty()) {
            _roots.push_back(nullptr);
        }
        GameObject& object = Build(node, nullptr);
        // A root is listed only after its subtree is built, so a field applied during the build
        // sees just the earlier roots. Deferred work runs when the list is complete.
        _sceneRoots.push_back(&object);
        return object;
    }

    GameObject& Build(const TemplateNode& node, Transform* parent) {
        GameObject& object = _world.CreateObject(node.name, parent);
        object.SetTag(node.tag);
        object.SetLayer(node.layer);
        Transform& transform = object.GetTransform();
        transform.SetLocalPosition(node.position);
        transform.SetLocalRotation(node.rotation);
        transform.SetLocalScale(node.scale);
        object.SetActive(node.active);
        // Pushed before the node's own components, so their fields count this object as the
        // nearest root, and popped only after its children.
        if (node.instanceRoot) {
            _roots.push_back(&object);
        }
        for (const ComponentEntry& entry : node.components) {
            Component& component = object.AttachComponent(entry.type->create());
            if (!entry.enabled) {
                // Only a Behaviour can be switched off; for other components the flag has no
                // effect. This happens before the fields are applied.
                if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
                    behaviour->SetEnabled(false);
                }
            }
            for (const FieldApplier& field : entry.fields) {
                // rootUp counts outwards from the innermost root. With the stack null, A, B, a
                // rootUp of 0 selects B, 1 selects A and 2 selects the scene's null. It must be
                // smaller than the stack's size.
                _context.root = _roots[_roots.size() - 1 - static_cast<std::size_t>(field.rootUp)];
                _context.sceneRoots = &_sceneRoots;
                field.apply(component, _context);
            }
        }
        for (const TemplateNode& child : node.children) {
            Build(child, &transform);
        }
        if (node.instanceRoot) {
            _roots.pop_back();
        }
        return object;
    }

    void ResolveReferences() {
        for (const auto& resolve : _context.deferred) {
            resolve();
        }
        _context.deferred.clear();
    }

private:
    World& _world;
    ApplyContext _context;
    std::vector<GameObject*> _roots;
    std::vector<GameObject*> _sceneRoots;
};

GameObject& BuildCopy(World& world, const TemplateNode& root, Transform* parent,
                      const Vector3* position, const Quaternion* rotation) {
    // Declared before the builder and so destroyed after it, which keeps the batch open until
    // positions and references are set.
    World::AwakeBatch batch(world);
    CopyBuilder builder(world);
    GameObject& object = builder.Build(root, parent);
    // Null keeps the local position that Build took from the template; the rotation is handled
    // independently in the same way.
    if (position != nullptr) {
        object.GetTransform().SetPosition(*position);
    }
    if (rotation != nullptr) {
        object.GetTransform().SetRotation(*rotation);
    }
    builder.ResolveReferences();
    return object; // awoken when the batch closes
}

// Runs while BuildCopy's arguments are evaluated, so a scene or an uncompiled template is refused
// before anything is created in the world.
const TemplateNode& ObjectRoot(const Template& source) {
    if (source.GetKind() != Template::Kind::Object) {
        throw ContentError(source.File(), "", "",
                           "scene '" + source.Id() + "' cannot be copied as an object");
    }
    if (!source.IsCompiled()) {
        throw std::logic_error("template '" + source.Id() + "' has not been compiled");
    }
    return source.Root();
}

} // namespace

const TemplateNode* TemplateNode::Find(std::string_view path) const {
    return FindNode(*this, path);
}

TemplateNode* TemplateNode::Find(std::string_view path) {
    return FindNode(*this, path);
}

GameObject& Instantiate(World& world, const Template& source, Transform* parent) {
    return BuildCopy(world, ObjectRoot(source), parent, nullptr, nullptr);
}

GameObject& Instantiate(World& world, const Template& source, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return BuildCopy(world, ObjectRoot(source), parent, &position, &rotation);
}

void BuildScene(World& world, const Template& scene) {
    if (scene.GetKind() != Template::Kind::Scene) {
        throw ContentError(scene.File(), "", "", "'" + scene.Id() + "' is not a scene");
    }
    World::AwakeBatch batch(world);
    // One builder for all roots lets a field under the first root refer to an object under the
    // last.
    CopyBuilder builder(world);
    for (const TemplateNode& root : scene.SceneRoots()) {
        builder.BuildSceneRoot(root);
    }
    builder.ResolveReferences();
}

void LoadScene(World& world, const Template& scene) {
    // BuildScene repeats this check, but testing here reports the error to the caller at the time
    // of the request.
    if (scene.GetKind() != Template::Kind::Scene) {
        throw ContentError(scene.File(), "", "", "'" + scene.Id() + "' is not a scene");
    }
    // The callback holds a reference to the template, not a copy, so the template must stay alive
    // until the world has run or dropped the request.
    world.RequestSceneLoad(scene.Id(), [&scene](World& w) { BuildScene(w, scene); });
}

namespace detail {

void ThrowEmptyTemplateRef() {
    throw std::logic_error("cannot instantiate an empty template reference");
}

} // namespace detail

} // namespace pulley
