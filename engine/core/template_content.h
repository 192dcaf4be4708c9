// Template: one compiled template or scene as the content library holds it, the object tree its
// file describes (the file format and the copies made of it are in template.h). Holding or
// reading templates needs only this; building objects from one takes template.h.
#pragma once

#include "engine/core/template_node.h"

#include <string>
#include <vector>

namespace pulley {

class Template {
public:
    enum class Kind { Object, Scene };

    const std::string& Id() const { return _id; }
    /// The file it came from, for messages.
    const std::string& File() const { return _file; }
    Kind GetKind() const { return _kind; }
    /// The object tree (Kind::Object). For a scene, a nameless node whose children are its roots.
    const TemplateNode& Root() const { return _tree; }
    /// A scene's root objects.
    const std::vector<TemplateNode>& SceneRoots() const { return _tree.children; }
    bool IsCompiled() const { return _compiled; }

private:
    friend class ContentLibrary;
    std::string _id;
    std::string _file;
    std::string _text;
    Kind _kind = Kind::Object;
    TemplateNode _tree;
    int _depth = 0; // levels of objects in the compiled tree, the root's included
    bool _compiled = false;
    bool _compiling = false;
};

} // namespace pulley
