// The compiled form of an authored object tree: what Instantiate builds a copy from.
#pragma once

#include "engine/core/field_apply.h"
#include "engine/core/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class Component;
struct ComponentType;

struct FieldApplier {
    std::string field;
    /// Which enclosing template copy its references start from: 0 the nearest one (the copy this
    /// node belongs to), 1 the one around it, ... (set when an outer template overrides a field
    /// of a nested copy).
    int rootUp = 0;
    Applier<Component> apply;
    /// The reference paths the field holds, checked again once the whole tree is final.
    std::vector<std::string> references;
};

struct ComponentEntry {
    const ComponentType* type = nullptr;
    bool enabled = true;
    /// One per authored field; an override replaces the entry of the same field.
    std::vector<FieldApplier> fields;
};

struct TemplateNode {
    std::string name = "Object";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f};
    /// The root of a template copy: relative references inside it start here.
    bool instanceRoot = false;
    std::vector<ComponentEntry> components;
    std::vector<TemplateNode> children;

    /// A descendant by a path of names ("Cabin/DoorLeft"; "" or "." is this node), first match at
    /// each level, as Transform::Find finds it in a copy.
    const TemplateNode* Find(std::string_view path) const;
    TemplateNode* Find(std::string_view path);
};

} // namespace pulley
