// ContentLibrary: every template and scene of the game, compiled when content loads.
//
// Ids are file paths without ".json", relative to content/templates/ ("lift", "levels/level01")
// or content/scenes/ ("first"). Loading compiles everything and stops at the first ContentError,
// so a game never starts with bad content.
#pragma once

#include "engine/core/template_content.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {

class ComponentRegistry;
class FileSystem;

class ContentLibrary {
public:
    /// Levels of objects a template or scene may nest, its root's and those of the templates it
    /// copies included; deeper content stops loading with a ContentError.
    static constexpr int kMaxObjectDepth = 256;

    explicit ContentLibrary(const ComponentRegistry& registry);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    /// Reads templates/**.json and scenes/**.json below `contentFolder` and compiles them.
    void LoadFolder(FileSystem& files, const std::filesystem::path& contentFolder);
    /// Adds one source without compiling it (tests, tools). `file` names it in messages.
    void AddSource(Template::Kind kind, std::string id, std::string file, std::string text);
    /// Compiles every source added so far; throws the first ContentError.
    void CompileAll();

    /// Throws ContentError when there is no such template.
    const Template& Get(std::string_view id) const;
    const Template* Find(std::string_view id) const;
    const Template& GetScene(std::string_view id) const;
    std::vector<std::string> TemplateIds() const;
    std::vector<std::string> SceneIds() const;

    const ComponentRegistry& Registry() const { return _registry; }

private:
    friend class CompileContext;
    class Compiler;

    Template* FindMutable(std::string_view id);
    void Compile(Template& source);

    const ComponentRegistry& _registry;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> _templates;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> _scenes;
    std::vector<std::string> _nesting; // ids being compiled, outermost first (cycle detection)
    std::vector<std::function<void()>> _postChecks;
};

} // namespace pulley
