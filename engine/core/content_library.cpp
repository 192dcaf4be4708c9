/*
 * Turns JSON sources into compiled object trees, with bad content reported as a ContentError.
 * LoadFolder collects the files through AddSource, then CompileAll compiles templates, scenes and
 * finally the queued checks. For each source a Compiler builds the node tree, compiles the
 * component fields into it and checks the references against the result. A nested template is
 * compiled on demand and copied by value into the outer tree, while _nesting records the templates
 * in progress so that a cycle is noticed. The lookups at the end do not compile, so they are meant
 * for use after CompileAll.
 */
#include "engine/core/content_library.h"

#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/core/file_system.h"

#include <algorithm>
#include <optional>

namespace pulley {

namespace {

using IndexPath = std::vector<std::size_t>;

// The members BuildNode accepts. Another key stops loading unless it is a comment key, so a new
// member must be added here as well as read.
constexpr std::string_view kNodeKeys[] = {"name",     "active",   "tag",      "layer",
                                          "position", "rotation", "scale",    "components",
                                          "children", "template", "overrides"};
// There is no "template" or "overrides" here: a change reaches deeper objects through its path.
// "set" edits components the copy already has, while "components" and "children" append new ones.
constexpr std::string_view kOverrideKeys[] = {"path",  "name",       "active",   "tag",
                                              "layer", "position",   "rotation", "scale",
                                              "set",   "components", "children"};

bool IsOneOf(std::string_view key, std::span<const std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string Join(std::span<const std::string_view> keys) {
    std::string text;
    for (std::string_view key : keys) {
        text += (text.empty() ? "" : ", ") + std::string(key);
    }
    return text;
}

// Returns child positions instead of a pointer, since positions survive when nodes are moved or
// copied into their parent. Empty segments and "." are skipped, so "" and "." give an empty path,
// meaning start itself. Among siblings of the same name the first one wins. For example,
// "Arm//Hand" gives {1, 0} when Arm is the second child and Hand is Arm's first.
std::optional<IndexPath> FindIndexPath(const TemplateNode& start, std::string_view path) {
    IndexPath indices;
    const TemplateNode* current = &start;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        // The last segment has no slash. Without the special case npos + 1 would wrap to 0 and the
        // same segment would be read again for ever.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".") {
            continue;
        }
        auto it = std::find_if(current->children.begin(), current->children.end(),
                               [&](const TemplateNode& c) { return c.name == name; });
        if (it == current->children.end()) {
            return std::nullopt;
        }
        indices.push_back(static_cast<std::size_t>(it - current->children.begin()));
        current = &*it;
    }
    return indices;
}

} // namespace

// Compiles one source in two passes: the structure first (objects, nested copies, component
// types), then the fields, so a reference may name any object of the finished tree.
class ContentLibrary::Compiler {
public:
    Compiler(ContentLibrary& library, Template& source)
        : _library(library)
        , _source(source) {}

    void Run() {
        // The pending entries point into this document, so it has to stay alive and unchanged
        // until the last CompileFields call.
        Json document;
        try {
            document = Json::parse(_source._text);
        } catch (const Json::exception& e) { // a parse error, or a number out of range
            Fail("", "not valid JSON: " + std::string(e.what()));
        }
        if (!document.is_object()) {
            Fail("", "expected a JSON object at the top");
        }
        // A scene file placed among the templates fails on this key, because its "objects" is not
        // the "root" a template needs.
        const char* expectedKey = _source._kind == Template::Kind::Object ? "root" : "objects";
        for (const auto& [key, value] : document.items()) {
            if (key != expectedKey && !detail::IsCommentKey(key)) {
                Fail("", "unknown top-level member '" + key + "' (expected '" + expectedKey + "')");
            }
        }
        // Must come before the lookup below: operator[] on this non-const document would insert a
        // null member for a missing key.
        if (!document.contains(expectedKey)) {
            Fail("", std::string("missing top-level member '") + expectedKey + "'");
        }
        const Json& top = document[expectedKey];
        TemplateNode& tree = _source._tree;
        if (_source._kind == Template::Kind::Object) {
            tree = BuildNode(top, "", {});
            tree.instanceRoot = true;
        } else {
            if (!top.is_array()) {
                Fail("", "'objects' must be an array of objects");
            }
            // A scene has no single root object, so a nameless node holds its roots. Root i is
            // built with the path {i}, which matches its position in children.
            tree = TemplateNode{};
            tree.name = "";
            tree.instanceRoot = true;
            for (std::size_t i = 0; i < top.size(); ++i) {
                tree.children.push_back(BuildNode(top[i], "", {i}));
            }
        }
        // Kept with the template so that NestedCopy can check the depth of a copy without walking
        // its tree.
        _source._depth = _deepest;
        // The tree's structure is complete now, so pointers into it stay put. The order matters:
        // overrides were queued after the components they change, and the later value of a field
        // replaces the earlier one.
        for (const PendingFields& pending : _pending) {
            CompileFields(pending);
        }
        // An override may have renamed an object a nested copy refers to: check every
        // reference against the final tree, so a bad one stops loading, not a later copy.
        std::vector<const TemplateNode*> roots;
        if (_source._kind == Template::Kind::Scene) {
            // The nameless node is not visited by CheckReferences, so it is pushed by hand as the
            // root for references authored in the scene. Starting at its children also keeps a
            // leading slash out of the reported paths.
            roots.push_back(&tree);
            for (const TemplateNode& root : tree.children) {
                CheckReferences(root, root.name, roots);
            }
        } else {
            CheckReferences(tree, tree.name, roots);
        }
    }

private:
    // Component fields waiting for the second pass. The node is named by its index path because
    // nodes are returned by value and moved into growing vectors while the tree is built, which
    // would leave a pointer dangling. The component index holds because components are appended
    // and not removed.
    struct PendingFields {
        IndexPath node;
        std::size_t componentIndex;
        const Json* json;
        std::string objectPath;
        bool isOverride;
    };

    // Does not return, so the code after a failed check may rely on the condition, as RequireType
    // does when it dereferences the type it found.
    [[noreturn]] void Fail(const std::string& objectPath, const std::string& reason,
                           const std::string& field = "") const {
        throw ContentError(_source._file, objectPath, field, reason);
    }

    static std::string ChildPath(const std::string& parent, const std::string& name) {
        return parent.empty() ? name : parent + "/" + name;
    }

    /// An object's level in the finished tree: 1 for a template's root and a scene's roots.
    int LevelOf(const IndexPath& indices) const {
        // A template's root has the path {} and a scene's root has {i}, so 0 + 1 and 1 + 0 both
        // give level 1. In a template, the path {2, 0} is on level 3.
        return static_cast<int>(indices.size()) + (_source._kind == Template::Kind::Object ? 1 : 0);
    }

    /// Checked before going a level deeper, so deep content fails instead of overflowing the
    /// stack of this compiler (or, later, of whatever walks the copies).
    void RequireDepth(int level, const std::string& parentPath) {
        if (level > ContentLibrary::kMaxObjectDepth) {
            Fail(parentPath, "objects nest deeper than " +
                                 std::to_string(ContentLibrary::kMaxObjectDepth) +
                                 " levels (those of nested templates included)");
        }
        // Counts accepted levels, nested copies included, and ends up as the depth of the whole
        // source.
        _deepest = std::max(_deepest, level);
    }

    // Builds one object and, through AddChildren, what is below it. The indices say where the node
    // will stand in the finished tree, which has to be known beforehand because fields are queued
    // under that path before the caller attaches the node.
    TemplateNode BuildNode(const Json& json, const std::string& parentPath, IndexPath indices) {
        const int level = LevelOf(indices);
        RequireDepth(level, parentPath);
        if (!json.is_object()) {
            Fail(parentPath, "expected an object, got " + DescribeJsonKind(json));
        }
        TemplateNode node;
        // The copy is the base and must come first: the name and properties below replace its
        // values, while components and children are appended to what it brought.
        if (json.contains("template")) {
            node = NestedCopy(json["template"], parentPath, level);
        }
        if (json.contains("name")) {
            if (!json["name"].is_string()) {
                Fail(parentPath, "expected a string", "name");
            }
            node.name = json["name"].get<std::string>();
        }
        // Tested after the copy, so an object may leave out its name and keep the template's. A
        // '/' would be read as a separator in paths, which would put the object out of their
        // reach. The error shows the parent's path because this object has no valid one yet.
        if (node.name.empty() || node.name.find('/') != std::string::npos) {
            Fail(parentPath, "an object name must be non-empty and free of '/'", "name");
        }
        const std::string path = ChildPath(parentPath, node.name);
        for (const auto& [key, value] : json.items()) {
            if (!IsOneOf(key, kNodeKeys) && !detail::IsCommentKey(key)) {
                Fail(path, "unknown member '" + key + "' (an object has " + Join(kNodeKeys) + ")");
            }
        }
        ReadObjectProperties(json, node, path);
        if (json.contains("components")) {
            AddComponents(json["components"], node, path, indices);
        }
        if (json.contains("children")) {
            AddChildren(json["children"], node, path, indices);
        }
        // Applied last, so that paths can also reach children this object added itself, and so
        // that override fields are queued behind the ones they replace.
        if (json.contains("overrides")) {
            if (!json.contains("template")) {
                Fail(path, "'overrides' apply to a copy of a template; this object has none");
            }
            ApplyOverrides(json["overrides"], node, path, indices);
        }
        return node;
    }

    TemplateNode NestedCopy(const Json& id, const std::string& parentPath, int level) {
        if (!id.is_string()) {
            Fail(parentPath, "expected a template id, got " + DescribeJsonKind(id), "template");
        }
        Template* nested = _library.FindMutable(id.get<std::string>());
        if (nested == nullptr) {
            Fail(parentPath, "unknown template '" + id.get<std::string>() + "'", "template");
        }
        // Compiling on demand lets templates nest each other in whatever order they were added. If
        // the nested one is still being compiled, this throws because the nesting is circular.
        _library.Compile(*nested);
        // The nested root takes this object's own level, hence the - 1: a template of depth 3
        // copied at level 4 reaches level 4 + 3 - 1 = 6.
        RequireDepth(level + nested->_depth - 1, parentPath);
        // A copy by value, so overrides change this instance and leave the template as it was. Its
        // component fields come along already compiled and need no pending entry. The instanceRoot
        // mark makes references authored in the nested template start from this object.
        TemplateNode copy = nested->_tree;
        copy.instanceRoot = true;
        return copy;
    }

    // Compiles and applies a value in one go, for properties that are stored in the node while
    // loading. The scratch node stands in for the tree, which is still being built at this point.
    template <class T>
    T Decode(const Json& value, const std::string& path, const char* field) {
        TemplateNode scratch;
        CompileContext context(_library, scratch, _source._file, path);
        CompileContext::FieldScope scope(context, field);
        T result{};
        ApplyContext apply;
        Codec<T>::Compile(value, context)(result, apply);
        return result;
    }

    // Touches just the members that are present, so the others keep their defaults or the values
    // of the copy. New objects and overrides both use it.
    void ReadObjectProperties(const Json& json, TemplateNode& node, const std::string& path) {
        if (json.contains("active")) {
            node.active = Decode<bool>(json["active"], path, "active");
        }
        if (json.contains("tag")) {
            node.tag = Decode<std::string>(json["tag"], path, "tag");
        }
        if (json.contains("layer")) {
            node.layer = Decode<int>(json["layer"], path, "layer");
            if (node.layer < 0 || node.layer > 31) {
                Fail(path, "a layer is 0..31, got " + std::to_string(node.layer), "layer");
            }
        }
        if (json.contains("position")) {
            node.position = Decode<Vector3>(json["position"], path, "position");
        }
        if (json.contains("rotation")) {
            node.rotation = Decode<Quaternion>(json["rotation"], path, "rotation");
        }
        if (json.contains("scale")) {
            // A plain number is accepted too and goes to the one-value Vector3 constructor; other
            // values must decode as a Vector3.
            const Json& scale = json["scale"];
            node.scale = scale.is_number() ? Vector3(scale.get<float>())
                                           : Decode<Vector3>(scale, path, "scale");
        }
    }

    // The reference points into the registry, where a name has a single entry. Two components of
    // the same type therefore share one address, which SetFields relies on when it compares types.
    const ComponentType& RequireType(const Json& component, const std::string& path) {
        if (!component.is_object()) {
            Fail(path,
                 "a component is an object with a \"type\", got " + DescribeJsonKind(component));
        }
        // The contains test has to come first, because operator[] on a const object must not be
        // given a missing key.
        if (!component.contains("type") || !component["type"].is_string()) {
            Fail(path, "a component needs a \"type\" string");
        }
        const std::string name = component["type"].get<std::string>();
        const ComponentType* type = _library._registry.Find(name);
        if (type == nullptr) {
            Fail(path, "unknown component type '" + name +
                           "' (known: " + _library._registry.Names() + ")");
        }
        return *type;
    }

    // Asks the type's sample, as no real component exists while content loads. Classes derived
    // from Behaviour pass as well.
    void RequireSwitchable(const ComponentType& type, const std::string& path) const {
        if (dynamic_cast<const Behaviour*>(type.sample.get()) == nullptr) {
            Fail(path, type.name + " is not a Behaviour and cannot be switched off",
                 type.name + ".enabled");
        }
    }

    // Appends the components and queues their fields for the second pass, when references can be
    // looked up in the finished tree. It serves new objects as well as override targets.
    void AddComponents(const Json& list, TemplateNode& node, const std::string& path,
                       const IndexPath& indices) {
        if (!list.is_array()) {
            Fail(path, "'components' must be an array");
        }
        for (const Json& component : list) {
            ComponentEntry entry;
            entry.type = &RequireType(component, path);
            if (component.contains("enabled")) {
                entry.enabled = Decode<bool>(component["enabled"], path,
                                             (entry.type->name + ".enabled").c_str());
                // Applies to both values, so a plain component refuses even "enabled": true.
                RequireSwitchable(*entry.type, path);
            }
            node.components.push_back(std::move(entry));
            // After the push, size() - 1 is the new entry's index: on a copy that brought two
            // components, the first one added gets 2.
            _pending.push_back({indices, node.components.size() - 1, &component, path, false});
        }
    }

    void AddChildren(const Json& list, TemplateNode& node, const std::string& path,
                     const IndexPath& indices) {
        if (!list.is_array()) {
            Fail(path, "'children' must be an array");
        }
        for (const Json& child : list) {
            IndexPath childIndices = indices;
            // The next free position, counting children the copy brought: with three of them, the
            // first child added here gets index 3.
            childIndices.push_back(node.children.size());
            node.children.push_back(BuildNode(child, path, std::move(childIndices)));
        }
    }

    // Changes are applied in list order and each sees the result of the earlier ones, so after a
    // rename later paths must use the new name.
    void ApplyOverrides(const Json& list, TemplateNode& node, const std::string& path,
                        const IndexPath& indices) {
        if (!list.is_array()) {
            Fail(path, "'overrides' must be an array");
        }
        for (const Json& change : list) {
            if (!change.is_object()) {
                Fail(path, "an override is an object, got " + DescribeJsonKind(change));
            }
            for (const auto& [key, value] : change.items()) {
                if (!IsOneOf(key, kOverrideKeys) && !detail::IsCommentKey(key)) {
                    Fail(path, "unknown override member '" + key + "' (an override has " +
                                   Join(kOverrideKeys) + ")");
                }
            }
            // Without a path the change applies to the root of the copy.
            const std::string relative =
                change.contains("path") ? Decode<std::string>(change["path"], path, "path") : ".";
            // Tried first so that a bad path fails with a message before the pointer from
            // node.Find is dereferenced. The two lookups must read a path in the same way, or the
            // fields would be queued for another node than the target.
            std::optional<IndexPath> relativeIndices = FindIndexPath(node, relative);
            if (!relativeIndices) {
                Fail(path, "override path '" + relative + "' names no object of the copy");
            }
            // Stays valid for the whole change: adding children grows the target's own vector, not
            // the one that holds the target.
            TemplateNode& target = *node.Find(relative);
            std::string targetPath = path;
            {
                // Rebuilt from the node names, so a path written as "Arm//./Hand" is reported as
                // "Arm/Hand".
                const TemplateNode* walk = &node;
                for (std::size_t i : *relativeIndices) {
                    walk = &walk->children[i];
                    targetPath += "/" + walk->name;
                }
            }
            // The path from the tree's root is this object's path followed by the one inside the
            // copy: {1} and {0, 2} give {1, 0, 2}.
            IndexPath targetIndices = indices;
            targetIndices.insert(targetIndices.end(), relativeIndices->begin(),
                                 relativeIndices->end());
            if (change.contains("name")) {
                std::string name = Decode<std::string>(change["name"], targetPath, "name");
                if (name.empty() || name.find('/') != std::string::npos) {
                    Fail(targetPath, "an object name must be non-empty and free of '/'", "name");
                }
                // The reported path was built before this, so later errors of the same change
                // still show the old name. References that use the old name are caught by
                // CheckReferences.
                target.name = std::move(name);
            }
            ReadObjectProperties(change, target, targetPath);
            // Runs before new components are added, so it finds just those the target had before
            // this change.
            if (change.contains("set")) {
                SetFields(change["set"], target, targetPath, targetIndices);
            }
            if (change.contains("components")) {
                AddComponents(change["components"], target, targetPath, targetIndices);
            }
            if (change.contains("children")) {
                AddChildren(change["children"], target, targetPath, targetIndices);
            }
        }
    }

    // Edits components that are already there and adds none. The fields are queued with the
    // existing component's index, so CompileFields replaces values of the same name and keeps the
    // rest.
    void SetFields(const Json& list, TemplateNode& target, const std::string& path,
                   const IndexPath& indices) {
        if (!list.is_array()) {
            Fail(path, "'set' must be an array of components");
        }
        for (const Json& component : list) {
            const ComponentType& type = RequireType(component, path);
            // Matches the exact type by address and takes the first hit, so with two components of
            // one type the second is not reachable from here.
            auto it = std::find_if(target.components.begin(), target.components.end(),
                                   [&](const ComponentEntry& e) { return e.type == &type; });
            if (it == target.components.end()) {
                Fail(path, "the copy has no " + type.name + " here to set fields of");
            }
            if (component.contains("enabled")) {
                it->enabled =
                    Decode<bool>(component["enabled"], path, (type.name + ".enabled").c_str());
            }
            _pending.push_back({indices, static_cast<std::size_t>(it - target.components.begin()),
                                &component, path, true});
        }
    }

    // Walks the finished tree depth first. While a node is visited, roots holds the copy roots
    // around it, outermost first and including the node itself if it is one.
    void CheckReferences(const TemplateNode& node, const std::string& path,
                         std::vector<const TemplateNode*>& roots) const {
        if (node.instanceRoot) {
            roots.push_back(&node);
        }
        for (const ComponentEntry& entry : node.components) {
            for (const FieldApplier& field : entry.fields) {
                // Counts back from the innermost root. With the roots scene, car and wheel, rootUp
                // 0 gives index 3 - 1 - 0 = 2, the wheel, and rootUp 1 gives index 1, the car, for
                // a field that the car's template set on its wheel.
                const TemplateNode* root =
                    roots[roots.size() - 1 - static_cast<std::size_t>(field.rootUp)];
                for (const std::string& reference : field.references) {
                    const TemplateNode* target = root->Find(reference);
                    // A scene's top node is a nameless holder and not an object, so a reference
                    // that ends there fails like one that finds nothing.
                    if (target == nullptr || (target == &_source._tree && target->name.empty())) {
                        Fail(path,
                             "reference '" + reference +
                                 "' names no object of the finished copy (an override renamed "
                                 "or removed what it pointed at)",
                             entry.type->name + "." + field.field);
                    }
                }
            }
        }
        for (const TemplateNode& child : node.children) {
            CheckReferences(child, path + "/" + child.name, roots);
        }
        // Undoes the push above, so that siblings visited next see the same stack.
        if (node.instanceRoot) {
            roots.pop_back();
        }
    }

    // Finds the component through its index path and turns the authored members into appliers
    // stored in its entry.
    void CompileFields(const PendingFields& pending) {
        TemplateNode& tree = _source._tree;
        TemplateNode* node = &tree;
        // Fields authored here resolve their references from this template's root, so skip every
        // nested copy between that root and the node.
        int rootUp = 0;
        // The tree's own root is not counted, but a node that is itself the root of a copy is. For
        // the path {0, 1}, rootUp is 1 if one of the two nodes on the way is a copy root and 2 if
        // both are.
        for (std::size_t i : pending.node) {
            node = &node->children[i];
            if (node->instanceRoot) {
                ++rootUp;
            }
        }
        ComponentEntry& entry = node->components[pending.componentIndex];
        CompileContext context(_library, tree, _source._file, pending.objectPath);
        for (const auto& item : pending.json->items()) {
            const std::string& key = item.key();
            // The structure pass has dealt with these; passed on, they would reach compileField,
            // which fails on names the type does not declare.
            if (key == "type" || key == "enabled" || detail::IsCommentKey(key)) {
                continue;
            }
            CompileContext::FieldScope scope(context, entry.type->name + "." + key);
            // The order inside the braces matters: initializers run from left to right, so
            // compileField has run before TakeReferences collects the references.
            FieldApplier field{key, rootUp, entry.type->compileField(key, item.value(), context),
                               context.TakeReferences()};
            // Keeps one applier per field name. Replacing the old one also drops its references,
            // so a target that the override no longer uses is not checked.
            auto existing = std::find_if(entry.fields.begin(), entry.fields.end(),
                                         [&](const FieldApplier& f) { return f.field == key; });
            if (existing != entry.fields.end()) {
                *existing = std::move(field);
            } else {
                entry.fields.push_back(std::move(field));
            }
        }
    }

    ContentLibrary& _library;
    Template& _source;
    // In the order the content was read; for the same field of a component, the later entry wins.
    std::vector<PendingFields> _pending;
    // Stays 0 for a scene without objects.
    int _deepest = 0;
};

// A registry cannot be copied, so the library refers to the caller's, which must outlive it and
// the type pointers in its compiled trees.
ContentLibrary::ContentLibrary(const ComponentRegistry& registry)
    : _registry(registry) {}

ContentLibrary::~ContentLibrary() = default;

// Stores the text without parsing it, so errors in the JSON appear at compile time. Templates and
// scenes have separate tables, so one of each may share an id.
void ContentLibrary::AddSource(Template::Kind kind, std::string id, std::string file,
                               std::string text) {
    auto& table = kind == Template::Kind::Object ? _templates : _scenes;
    if (table.contains(id)) {
        throw ContentError(file, "", "", "two sources share the id '" + id + "'");
    }
    auto source = std::make_unique<Template>();
    source->_id = id;
    source->_file = std::move(file);
    source->_text = std::move(text);
    source->_kind = kind;
    // The id becomes the key here and is left moved from, which is why _id took its copy earlier.
    table.emplace(std::move(id), std::move(source));
}

// Adds the templates and scenes before compiling, so a file can nest a template that is read after
// it. A missing content folder is an error, but a missing "templates" or "scenes" folder inside it
// simply adds nothing.
void ContentLibrary::LoadFolder(FileSystem& files, const std::filesystem::path& contentFolder) {
    auto addAll = [&](Template::Kind kind, const std::filesystem::path& base) {
        // Folders still to be visited; a list instead of recursion, with subfolders added as they
        // are found.
        std::vector<std::filesystem::path> pending{base};
        std::vector<std::filesystem::path> found;
        while (!pending.empty()) {
            std::filesystem::path folder = pending.back();
            pending.pop_back();
            if (!files.IsDirectory(folder)) {
                continue;
            }
            for (const auto& entry : files.List(folder)) {
                if (files.IsDirectory(entry)) {
                    pending.push_back(entry);
                } else if (entry.extension() == ".json") {
                    found.push_back(entry);
                }
            }
        }
        // Makes the order in which sources are added independent of the order List returns.
        std::sort(found.begin(), found.end());
        for (const auto& file : found) {
            // The path below the base without its extension: templates/enemies/bat.json becomes
            // "enemies/bat". generic_string uses '/' on every platform, so content can name the
            // same id everywhere.
            std::string id = file.lexically_relative(base).replace_extension().generic_string();
            AddSource(kind, std::move(id), file.generic_string(), files.ReadFile(file));
        }
    };
    if (!files.IsDirectory(contentFolder)) {
        throw ContentError(contentFolder.generic_string(), "", "", "the content folder is missing");
    }
    addAll(Template::Kind::Object, contentFolder / "templates");
    addAll(Template::Kind::Scene, contentFolder / "scenes");
    CompileAll();
}

// Templates that were already compiled because another one nests them are passed over by Compile.
void ContentLibrary::CompileAll() {
    for (auto& [id, source] : _templates) {
        Compile(*source);
    }
    for (auto& [id, source] : _scenes) {
        Compile(*source);
    }
    std::vector<std::function<void()>> checks;
    // The checks wait until the sources are compiled. Swapping them out first means that they run
    // once, and that a check which queues another does not change the vector being looped over. If
    // one throws, the rest are dropped.
    checks.swap(_postChecks);
    for (const auto& check : checks) {
        check();
    }
}

void ContentLibrary::Compile(Template& source) {
    if (source._compiled) {
        return;
    }
    // Meeting a source that is still in progress means it nests itself, directly or through
    // others. If a nests b and b nests a, the message ends in "a -> b -> a".
    if (source._compiling) {
        std::string chain;
        for (const std::string& id : _nesting) {
            chain += id + " -> ";
        }
        throw ContentError(source._file, "", "",
                           "templates nest each other: " + chain + source._id);
    }
    source._compiling = true;
    _nesting.push_back(source._id);
    try {
        Compiler(*this, source).Run();
    } catch (...) {
        // Both marks are undone before the error goes on; otherwise a later attempt would be
        // mistaken for a cycle. The source stays uncompiled, so that attempt starts from the
        // beginning.
        source._compiling = false;
        _nesting.pop_back();
        throw;
    }
    _nesting.pop_back();
    source._compiling = false;
    source._compiled = true;
}

// For the compiler, which may have to compile the template it finds.
Template* ContentLibrary::FindMutable(std::string_view id) {
    auto it = _templates.find(id);
    return it != _templates.end() ? it->second.get() : nullptr;
}

// Searches templates and not scenes, and returns nullptr for an unknown id, where Get throws.
const Template* ContentLibrary::Find(std::string_view id) const {
    auto it = _templates.find(id);
    return it != _templates.end() ? it->second.get() : nullptr;
}

const Template& ContentLibrary::Get(std::string_view id) const {
    const Template* found = Find(id);
    if (found == nullptr) {
        throw ContentError("", "", "", "unknown template '" + std::string(id) + "'");
    }
    return *found;
}

// Does not compile: a scene added since the last CompileAll is returned with its tree still
// unbuilt.
const Template& ContentLibrary::GetScene(std::string_view id) const {
    auto it = _scenes.find(id);
    if (it == _scenes.end()) {
        throw ContentError("", "", "", "unknown scene '" + std::string(id) + "'");
    }
    return *it->second;
}

// The ids are copied, so the list stays valid when more sources are added.
std::vector<std::string> ContentLibrary::TemplateIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, source] : _templates) {
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> ContentLibrary::SceneIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, source] : _scenes) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace pulley
