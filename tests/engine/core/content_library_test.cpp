/*
 * Checks how a ContentLibrary turns JSON sources into compiled templates and scenes, and what it
 * reports when they are wrong. Sources are added one by one or read by LoadFolder from an
 * in-memory file system, then compiled together, since templates may name each other in any order.
 * Most tests go through CompileError, which runs both steps on a fresh library and hands back the
 * ContentError, if there was one. They then compare its file, object path, field and reason, which
 * together must lead an author to the fault. A few tests go on to build the compiled result in a
 * World.
 */
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/memory_file_system.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The one Behaviour among the test types, so the only one here that content may switch off with
// "enabled". Its single field keeps the list of known fields in error messages short.
class Motor : public Behaviour {
public:
    float rpm = 100.0f;

    static void Describe(FieldTable<Motor>& fields) { fields.Field("rpm", &Motor::rpm); }
};

// A plain Component, which cannot be switched off. Content writes `anchor` as the path of an
// object, and compiling must fail if no object is there.
class Part : public Component {
public:
    float sizeMeters = 1.0f;
    Ref<Transform> anchor;

    static void Describe(FieldTable<Part>& fields) {
        fields.Field("sizeMeters", &Part::sizeMeters).Field("anchor", &Part::anchor);
    }
};

// Content writes `motorTemplate` as a template id. The template it names must have a Motor on its
// root object, not just somewhere below.
class Spawner : public Component {
public:
    TemplateRef<Motor> motorTemplate;

    static void Describe(FieldTable<Spawner>& fields) {
        fields.Field("motorTemplate", &Spawner::motorTemplate);
    }
};

// The unknown-type message lists these names as "Motor, Part, Spawner", so a type added here
// changes the text that the error table expects.
void RegisterTypes(ComponentRegistry& registry) {
    registry.Register<Motor>("Motor");
    registry.Register<Part>("Part");
    registry.Register<Spawner>("Spawner");
}

// One piece of content before it is added to a library.
struct Source {
    Template::Kind kind;
    std::string id;
    std::string text;

    // Builds the path that errors are expected to name: the object template "bad" becomes
    // "templates/bad.json", the scene "bad" becomes "scenes/bad.json".
    std::string File() const {
        return (kind == Template::Kind::Object ? "templates/" : "scenes/") + id + ".json";
    }
};

Source Object(std::string id, std::string text) {
    return {Template::Kind::Object, std::move(id), std::move(text)};
}
Source Scene(std::string id, std::string text) {
    return {Template::Kind::Scene, std::move(id), std::move(text)};
}

// The ContentError adding and compiling `sources` gives, if any.
std::optional<ContentError> CompileError(const std::vector<Source>& sources) {
    // The library refers to this very registry and does not copy it, so the registry is declared
    // first and destroyed last.
    ComponentRegistry registry;
    RegisterTypes(registry);
    ContentLibrary library(registry);
    // Adding is inside the try as well as compiling, so a test need not know which of the two
    // steps finds a fault. Only ContentError is caught; another exception fails the calling test.
    try {
        for (const Source& source : sources) {
            library.AddSource(source.kind, source.id, source.File(), source.text);
        }
        library.CompileAll();
    } catch (const ContentError& error) {
        return error;
    }
    return std::nullopt;
}

// Closes the stream before returning, so the file is finished when a library reads it. The callers
// create the folders beforehand.
void WriteFile(MemoryFileSystem& files, const std::string& path, std::string_view text) {
    auto stream = files.OpenForWrite(path);
    stream->Write(text);
    stream->Close();
}

TEST(ContentLibrary, CompilesEverySourceAndFindsItById) {
    ComponentRegistry registry;
    RegisterTypes(registry);
    ContentLibrary library(registry);
    EXPECT_EQ(&library.Registry(), &registry);
    // Templates hold one object tree under "root", scenes a list of objects under "objects".
    library.AddSource(Template::Kind::Object, "props/crate", "templates/props/crate.json",
                      R"({"root": {"name": "Crate", "components": [{"type": "Part"}]}})");
    // The child has no name of its own and refers to the crate by its full id, which may contain
    // slashes.
    library.AddSource(Template::Kind::Object, "lift", "templates/lift.json",
                      R"({"root": {"name": "Lift", "children": [{"template": "props/crate"}]}})");
    library.AddSource(Template::Kind::Scene, "first", "scenes/first.json",
                      R"({"objects": [{"template": "lift"}, {"name": "Sun"}]})");
    EXPECT_FALSE(library.Get("lift").IsCompiled()); // added, not yet checked
    library.CompileAll();

    const Template& lift = library.Get("lift");
    EXPECT_TRUE(lift.IsCompiled());
    EXPECT_EQ(lift.Id(), "lift");
    EXPECT_EQ(lift.File(), "templates/lift.json");
    EXPECT_EQ(lift.GetKind(), Template::Kind::Object);
    EXPECT_EQ(lift.Root().name, "Lift");
    // Find gives a null pointer for an id it does not know, where Get throws. "crate" alone is
    // unknown because the id is "props/crate".
    EXPECT_EQ(library.Find("props/crate"), &library.Get("props/crate"));
    EXPECT_EQ(library.Find("crate"), nullptr);
    // The ids come back sorted, not in the order of adding: the crate was added first but is
    // listed second.
    EXPECT_THAT(library.TemplateIds(), ElementsAre("lift", "props/crate"));
    EXPECT_THAT(library.SceneIds(), ElementsAre("first"));

    const Template& scene = library.GetScene("first");
    EXPECT_TRUE(scene.IsCompiled());
    ASSERT_EQ(scene.SceneRoots().size(), 2u);
    // The first scene object names only a template, so it takes its name from that template's
    // root.
    EXPECT_EQ(scene.SceneRoots()[0].name, "Lift");
    EXPECT_EQ(scene.SceneRoots()[1].name, "Sun");
    // Templates and scenes are looked up apart.
    EXPECT_EQ(library.Find("first"), nullptr);
    EXPECT_THROW(library.Get("first"), ContentError);
    EXPECT_THROW(library.GetScene("lift"), ContentError);
}

TEST(ContentLibrary, LoadFolderReadsTemplatesAndScenesBelowTheContentFolder) {
    MemoryFileSystem files;
    files.CreateDirectories("/game/content/templates/levels");
    files.CreateDirectories("/game/content/scenes");
    WriteFile(files, "/game/content/templates/lift.json", R"({"root": {"name": "Lift"}})");
    WriteFile(files, "/game/content/templates/levels/level01.json",
              R"({"root": {"name": "Level", "children": [{"template": "lift"}]}})");
    // A file without the .json ending must be passed over. If it were read as content, loading
    // would fail on text that is not JSON.
    WriteFile(files, "/game/content/templates/notes.txt", "not content");
    WriteFile(files, "/game/content/scenes/first.json",
              R"({"objects": [{"template": "levels/level01"}]})");

    ComponentRegistry registry;
    RegisterTypes(registry);
    ContentLibrary library(registry);
    library.LoadFolder(files, "/game/content");
    // An id is the path below the templates folder without its ending, so the subfolder becomes
    // part of it. File keeps the full path, for use in error messages.
    EXPECT_THAT(library.TemplateIds(), ElementsAre("levels/level01", "lift"));
    EXPECT_THAT(library.SceneIds(), ElementsAre("first"));
    EXPECT_EQ(library.Get("levels/level01").File(), "/game/content/templates/levels/level01.json");
    // LoadFolder also compiles what it has read; no separate CompileAll is needed.
    EXPECT_TRUE(library.GetScene("first").IsCompiled());

    World world;
    BuildScene(world, library.GetScene("first"));
    ASSERT_EQ(world.RootObjects().size(), 1u);
    // The scene's only root is the copy of the level, and the search starts below it. Finding
    // "Lift" shows that the template nested in a template in a scene was built too.
    EXPECT_NE(world.RootObjects()[0]->GetTransform().Find("Lift"), nullptr);

    // A fresh library, so that the content loaded above plays no part. The error must name the
    // folder itself, as there is no file to blame.
    ContentLibrary nowhere(registry);
    try {
        nowhere.LoadFolder(files, "/game/missing");
        ADD_FAILURE() << "a missing content folder was accepted";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "/game/missing");
    }
}

TEST(ContentLibrary, LoadFolderStopsAtTheFirstBadFile) {
    MemoryFileSystem files;
    files.CreateDirectories("/content/templates");
    WriteFile(files, "/content/templates/good.json", R"({"root": {"name": "Good"}})");
    WriteFile(files, "/content/templates/bad.json", R"({"root": {"name": "Bad", "colour": 1}})");
    ComponentRegistry registry;
    // No types are registered, as neither file has components. That leaves the unknown member
    // "colour" as the only fault.
    ContentLibrary library(registry);
    try {
        library.LoadFolder(files, "/content");
        ADD_FAILURE() << "bad content was accepted";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "/content/templates/bad.json");
        // The object path already holds the name "Bad", so an unknown member is reported against
        // the named object and not against the file as a whole.
        EXPECT_EQ(error.ObjectPath(), "Bad");
    }
}

TEST(ContentLibrary, EveryContentErrorNamesTheFileObjectFieldAndFault) {
    // Used by the override cases. Its root "Inner" has one child "Part" that carries a Part
    // component, so inside a copy under "A" that child is reported as "A/Inner/Part".
    const Source inner = Object("inner", R"({"root": {"name": "Inner", "children": [
        {"name": "Part", "components": [{"type": "Part"}]}]}})");
    struct Case {
        const char* what;
        std::vector<Source> sources; // the first is the one at fault
        // Names from the root down to the object at fault, joined by '/'. It is empty when the
        // fault lies outside any object, or in the name of the root itself.
        const char* objectPath;
        // A component's field is written "Type.field", a property of the object itself just
        // "layer" or "name". It is empty when the fault is not tied to one field.
        const char* field;
        const char* reason;
    };
    // An object without a usable name is reported by the path of its parent: the child with an
    // empty name gives "A", and so does the child that names an unknown template. Faults inside a
    // copy are reported by the path in the outer template, "A/Inner/Part". In a scene, reference
    // paths begin with a root object's name, so "B" finds nothing although "A" has a child of that
    // name.
    const std::vector<Case> cases = {
        {"invalid JSON", {Object("bad", R"({"root": {"name": "A",}})")}, "", "", "not valid JSON"},
        {"a top level that is not an object",
         {Object("bad", "[1, 2]")},
         "",
         "",
         "expected a JSON object at the top"},
        {"a wrong top-level member",
         {Object("bad", R"({"root": {"name": "A"}, "objects": []})")},
         "",
         "",
         "unknown top-level member 'objects' (expected 'root')"},
        {"a scene with a root",
         {Scene("bad", R"({"root": {"name": "A"}})")},
         "",
         "",
         "unknown top-level member 'root' (expected 'objects')"},
        {"a template without a root",
         {Object("bad", R"({"// only": "a comment"})")},
         "",
         "",
         "missing top-level member 'root'"},
        {"scene objects that are not an array",
         {Scene("bad", R"({"objects": {}})")},
         "",
         "",
         "'objects' must be an array"},
        {"a child that is not an object",
         {Object("bad", R"({"root": {"name": "A", "children": [3]}})")},
         "A",
         "",
         "expected an object, got a number"},
        {"an unknown object member",
         {Object("bad", R"({"root": {"name": "A", "children": [{"name": "B", "colour": 1}]}})")},
         "A/B",
         "",
         "unknown member 'colour' (an object has name, active, tag"},
        {"an unknown component type",
         {Object("bad", R"({"root": {"name": "A", "components": [{"type": "Rocket"}]}})")},
         "A",
         "",
         "unknown component type 'Rocket' (known: Motor, Part, Spawner)"},
        {"a component without a type",
         {Object("bad", R"({"root": {"name": "A", "components": [{"rpm": 3}]}})")},
         "A",
         "",
         "a component needs a \"type\" string"},
        {"a component that is not an object",
         {Object("bad", R"({"root": {"name": "A", "components": ["Motor"]}})")},
         "A",
         "",
         "a component is an object with a \"type\", got a string"},
        {"components that are not an array",
         {Object("bad", R"({"root": {"name": "A", "components": {"type": "Motor"}}})")},
         "A",
         "",
         "'components' must be an array"},
        {"an unknown field",
         {Object("bad", R"({"root": {"name": "A", "children": [
             {"name": "B", "components": [{"type": "Motor", "torque": 3}]}]}})")},
         "A/B",
         "Motor.torque",
         "unknown field 'torque' of Motor (it has rpm)"},
        {"a field of the wrong kind",
         {Object("bad",
                 R"({"root": {"name": "A", "components": [{"type": "Motor", "rpm": "max"}]}})")},
         "A",
         "Motor.rpm",
         "expected a number, got a string"},
        {"an enabled flag that is not a bool",
         {Object("bad",
                 R"({"root": {"name": "A", "components": [{"type": "Motor", "enabled": 0}]}})")},
         "A",
         "Motor.enabled",
         "expected true or false, got a number"},
        {"a layer above 31",
         {Object("bad", R"({"root": {"name": "A", "layer": 32}})")},
         "A",
         "layer",
         "a layer is 0..31, got 32"},
        {"a negative layer",
         {Object("bad", R"({"root": {"name": "A", "children": [{"name": "B", "layer": -1}]}})")},
         "A/B",
         "layer",
         "a layer is 0..31, got -1"},
        {"a fractional layer",
         {Object("bad", R"({"root": {"name": "A", "layer": 1.5}})")},
         "A",
         "layer",
         "expected a whole number"},
        {"an empty name",
         {Object("bad", R"({"root": {"name": "A", "children": [{"name": ""}]}})")},
         "A",
         "name",
         "an object name must be non-empty and free of '/'"},
        {"a name with a slash",
         {Object("bad", R"({"root": {"name": "A/B"}})")},
         "",
         "name",
         "free of '/'"},
        {"a name that is not a string",
         {Object("bad", R"({"root": {"name": 5}})")},
         "",
         "name",
         "expected a string"},
        {"a tag that is not a string",
         {Object("bad", R"({"root": {"name": "A", "tag": 1}})")},
         "A",
         "tag",
         "expected a string, got a number"},
        {"an active flag that is not a bool",
         {Object("bad", R"({"root": {"name": "A", "active": "yes"}})")},
         "A",
         "active",
         "expected true or false"},
        {"a position of the wrong kind",
         {Object("bad", R"({"root": {"name": "A", "position": "up"}})")},
         "A",
         "position",
         "expected an array of 3 numbers, got a string"},
        {"a rotation of the wrong length",
         {Object("bad", R"({"root": {"name": "A", "rotation": [0, 90]}})")},
         "A",
         "rotation",
         "expected an array of 3 numbers, got 2 values"},
        {"a scale of the wrong kind",
         {Object("bad", R"({"root": {"name": "A", "scale": "big"}})")},
         "A",
         "scale",
         "expected an array of 3 numbers"},
        {"a reference naming no object",
         {Object("bad", R"({"root": {"name": "A", "children": [{"name": "B"}],
             "components": [{"type": "Part", "anchor": "B/C"}]}})")},
         "A",
         "Part.anchor",
         "no object at path 'B/C'"},
        {"an unknown template id",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": "nope"}]}})")},
         "A",
         "template",
         "unknown template 'nope'"},
        {"a template id that is not a string",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": 7}]}})")},
         "A",
         "template",
         "expected a template id, got a number"},
        {"overrides on an object that is no copy",
         {Object("bad",
                 R"({"root": {"name": "A", "children": [{"name": "B", "overrides": []}]}})")},
         "A/B",
         "",
         "'overrides' apply to a copy of a template; this object has none"},
        {"an override path naming nothing",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": "inner",
             "overrides": [{"path": "Nowhere", "active": false}]}]}})"),
          inner},
         "A/Inner",
         "",
         "override path 'Nowhere' names no object of the copy"},
        {"an unknown override member",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": "inner",
             "overrides": [{"path": "Part", "colour": 1}]}]}})"),
          inner},
         "A/Inner",
         "",
         "unknown override member 'colour'"},
        {"setting a component type the copy lacks",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": "inner",
             "overrides": [{"path": "Part", "set": [{"type": "Motor", "rpm": 1}]}]}]}})"),
          inner},
         "A/Inner/Part",
         "",
         "the copy has no Motor here to set fields of"},
        {"setting an unknown field",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": "inner",
             "overrides": [{"path": "Part", "set": [{"type": "Part", "weight": 1}]}]}]}})"),
          inner},
         "A/Inner/Part",
         "Part.weight",
         "unknown field 'weight' of Part"},
        {"an override reference naming no object",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": "inner",
             "overrides": [{"path": "Part", "set": [{"type": "Part", "anchor": "Part"}]}]}]}})"),
          inner},
         "A/Inner/Part",
         "Part.anchor",
         "no object at path 'Part'"}, // paths of the outer template start at its own root
        {"a bad override property",
         {Object("bad", R"({"root": {"name": "A", "children": [{"template": "inner",
             "overrides": [{"path": "Part", "layer": 40}]}]}})"),
          inner},
         "A/Inner/Part",
         "layer",
         "a layer is 0..31, got 40"},
        {"a scene path that skips the root's name",
         {Scene("bad", R"({"objects": [{"name": "A", "children": [{"name": "B"}],
             "components": [{"type": "Part", "anchor": "B"}]}]})")},
         "A",
         "Part.anchor",
         "no object at path 'B'"},
        {"a scene path naming the scene itself",
         {Scene("bad", R"({"objects": [{"name": "A",
             "components": [{"type": "Part", "anchor": "."}]}]})")},
         "A",
         "Part.anchor",
         "no object at path '.'"},
    };
    for (const Case& c : cases) {
        // Adds the description to every failure message, as the cases share the checks below.
        SCOPED_TRACE(c.what);
        const std::optional<ContentError> error = CompileError(c.sources);
        // Must be an ASSERT: the lines below read through the optional. It ends the whole test, so
        // cases after a missing error are not tried.
        ASSERT_TRUE(error.has_value());
        const std::string file = c.sources.front().File();
        EXPECT_EQ(error->File(), file);
        EXPECT_EQ(error->ObjectPath(), c.objectPath);
        EXPECT_EQ(error->Field(), c.field);
        // The reason is matched in part, which lets the table leave out the rest of longer
        // messages. The message from what() has to hold both the file and the reason, since it may
        // be all that a log shows.
        EXPECT_THAT(error->Reason(), HasSubstr(c.reason));
        EXPECT_THAT(error->what(), HasSubstr(file));
        EXPECT_THAT(error->what(), HasSubstr(c.reason));
    }
}

TEST(ContentLibrary, AFaultInsideANestedTemplateNamesThatTemplatesFile) {
    // The outer template sorts first and pulls in the inner one while it is being compiled. The
    // error must still belong to the inner file, with a path that starts at its own root: "Inner",
    // not "Outer/Inner".
    const std::optional<ContentError> error = CompileError({
        Object("a_outer", R"({"root": {"name": "Outer", "children": [{"template": "z_inner"}]}})"),
        Object("z_inner", R"({"root": {"name": "Inner", "components": [{"type": "Rocket"}]}})"),
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->File(), "templates/z_inner.json");
    EXPECT_EQ(error->ObjectPath(), "Inner");
    EXPECT_THAT(error->Reason(), HasSubstr("unknown component type 'Rocket'"));
}

TEST(ContentLibrary, ATemplateRefToARootWithoutItsTypeFailsOnceEverythingIsCompiled) {
    // The spawner's id sorts first, so the templates it names compile after it: the root types
    // can only be checked at the end of CompileAll.
    const Source spawner = Object("a_spawner", R"({"root": {"name": "Spawner", "components": [
        {"type": "Spawner", "motorTemplate": "z_plain"}]}})");
    const Source plain = Object("z_plain", R"({"root": {"name": "Plain", "children": [
        {"name": "Inside", "components": [{"type": "Motor"}]}]}})"); // not on the root
    // The Motor sits on the child "Inside", which does not satisfy a TemplateRef<Motor>. The error
    // goes to the file that holds the reference, as the plain template is valid in itself. In the
    // passing case further down, the root of "z_nested" lists no components and has its Motor only
    // through the copy of "z_motor".
    const std::optional<ContentError> error = CompileError({spawner, plain});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->File(), "templates/a_spawner.json");
    EXPECT_EQ(error->ObjectPath(), "Spawner");
    EXPECT_EQ(error->Field(), "Spawner.motorTemplate");
    EXPECT_THAT(error->Reason(), HasSubstr("template 'z_plain' has no"));
    EXPECT_THAT(error->Reason(), HasSubstr("Motor on its root"));
    EXPECT_THAT(error->what(), HasSubstr("templates/a_spawner.json"));

    // A root that gets the type by being a copy of another template passes.
    EXPECT_FALSE(CompileError({
        Object("a_spawner", R"({"root": {"name": "Spawner", "components": [
            {"type": "Spawner", "motorTemplate": "z_nested"}]}})"),
        Object("z_nested", R"({"root": {"template": "z_motor"}})"),
        Object("z_motor", R"({"root": {"name": "Engine", "components": [{"type": "Motor"}]}})"),
    }));
}

// Following the nesting of such templates would never end, so the library has to notice when it
// comes back to one it is still working on.
TEST(ContentLibrary, TemplatesThatNestEachOtherAreACycle) {
    struct Case {
        const char* what;
        std::vector<Source> sources;
        const char* file;
        // The ids in the order they were entered, with the first repeated at the end to close the
        // circle.
        const char* chain;
    };
    // The error names the file where the walk began, not the one that closes the circle: in the
    // chain of three, "c" leads back to "a" and yet "a.json" is reported. The second case hides
    // the reference two levels down, and the third passes through roots that are themselves
    // copies, so each place where a template can be named must take part in the check.
    const std::vector<Case> cases = {
        {"two templates",
         {Object("a", R"({"root": {"name": "A", "children": [{"template": "b"}]}})"),
          Object("b", R"({"root": {"name": "B", "children": [{"template": "a"}]}})")},
         "templates/a.json",
         "templates nest each other: a -> b -> a"},
        {"a template in itself",
         {Object("c", R"({"root": {"name": "C", "children": [{"name": "D", "children": [
             {"template": "c"}]}]}})")},
         "templates/c.json",
         "templates nest each other: c -> c"},
        {"a chain of three",
         {Object("a", R"({"root": {"template": "b"}})"),
          Object("b", R"({"root": {"template": "c"}})"),
          Object("c", R"({"root": {"name": "C", "children": [{"template": "a"}]}})")},
         "templates/a.json",
         "a -> b -> c -> a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ContentError> error = CompileError(c.sources);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->File(), c.file);
        EXPECT_THAT(error->Reason(), HasSubstr(c.chain));
        EXPECT_THAT(error->what(), HasSubstr(c.file));
    }
}

TEST(ContentLibrary, TwoSourcesCannotShareAnId) {
    ComponentRegistry registry;
    ContentLibrary library(registry);
    library.AddSource(Template::Kind::Object, "lift", "templates/lift.json",
                      R"({"root": {"name": "Lift"}})");
    try {
        // The clash is found while adding, before anything is compiled. It is blamed on the
        // newcomer's file, which tells the author which of the two to rename.
        library.AddSource(Template::Kind::Object, "lift", "mods/lift.json",
                          R"({"root": {"name": "Other"}})");
        ADD_FAILURE() << "a second source with the same id was accepted";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "mods/lift.json");
        EXPECT_THAT(error.Reason(), HasSubstr("two sources share the id 'lift'"));
        EXPECT_THAT(error.what(), HasSubstr("mods/lift.json"));
    }
    // A scene may share an id with a template: they are looked up apart.
    library.AddSource(Template::Kind::Scene, "lift", "scenes/lift.json",
                      R"({"objects": [{"name": "Hall"}]})");
    // Compiling still works after the refused source, and the name "Lift" below shows that the
    // first source was kept and not replaced.
    library.CompileAll();
    EXPECT_EQ(library.Get("lift").Root().name, "Lift");
    EXPECT_EQ(library.GetScene("lift").SceneRoots().front().name, "Hall");
}

// An override's "name" gets the check every other name gets.
TEST(ContentLibrary, AnOverrideNameIsCheckedLikeAnyName) {
    // "Part" is only an object name here. The child has no components, so the override's name is
    // the single thing that can fail.
    const Source inner = Object("inner", R"({"root": {"name": "Inner", "children": [
        {"name": "Part"}]}})");
    // Each name is a complete JSON string with its own quotes, because it is pasted into the text
    // as it stands. The first is the empty name, the second has a slash, which would make object
    // paths ambiguous.
    for (const char* name : {R"("")", R"("a/b")"}) {
        SCOPED_TRACE(name);
        const std::optional<ContentError> error =
            CompileError({Object("bad", std::string(R"({"root": {"name": "A", "children": [
                {"template": "inner", "overrides": [{"path": "Part", "name": )") +
                                            name + "}]}]}}"),
                          inner});
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->File(), "templates/bad.json");
        EXPECT_EQ(error->Field(), "name");
        EXPECT_THAT(error->Reason(), HasSubstr("free of '/'"));
    }
}

TEST(ContentLibrary, OnlyABehaviourCanBeAuthoredSwitchedOff) {
    // Part derives from Component directly and so has no enabled state to set. The same content
    // with Motor, a Behaviour, must compile, which shows that the type is refused and not the
    // member.
    const std::optional<ContentError> error = CompileError(
        {Object("plain",
                R"({"root": {"name": "A", "components": [{"type": "Part", "enabled": false}]}})")});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Field(), "Part.enabled");
    EXPECT_THAT(error->Reason(), HasSubstr("not a Behaviour"));
    EXPECT_FALSE(CompileError({Object(
        "motor",
        R"({"root": {"name": "A", "components": [{"type": "Motor", "enabled": false}]}})")}));
}

/// `levels` objects named "L", each the only child of the one above; the innermost is `leaf`.
std::string Chain(int levels, const std::string& leaf = R"({"name": "L"})") {
    // Chain(3) opens two objects, adds the leaf as the third level and closes the two again.
    // Chain(1) is the leaf alone. A leaf that copies a template counts as one level here, and the
    // copy's own depth comes on top.
    std::string text;
    for (int i = 1; i < levels; ++i) {
        text += R"({"name": "L", "children": [)";
    }
    text += leaf;
    for (int i = 1; i < levels; ++i) {
        // Closes the "children" array first, then the object around it.
        text += "]}";
    }
    return text;
}

/// "L/L/.../L", `levels` names.
std::string ChainPath(int levels) {
    // ChainPath(3) is "L/L/L". Any count below 2 gives "L", so the result is never an empty path.
    std::string path = "L";
    for (int i = 1; i < levels; ++i) {
        path += "/L";
    }
    return path;
}

TEST(ContentLibrary, ObjectsNestAtMostTheDocumentedDepth) {
    constexpr int kMax = ContentLibrary::kMaxObjectDepth;
    // The cases below rely on both bounds. From 200 up, the 200-level `inner` compiles by itself
    // and kMax - 199 is at least one level; up to 1000, a chain of ten thousand is far past the
    // limit.
    static_assert(kMax >= 200 && kMax <= 1000, "a few hundred levels, as documented");
    // Its root counts as a level, so it reaches 199 levels below wherever it is copied.
    const Source inner = Object("inner", R"({"root": )" + Chain(200) + "}");
    struct Case {
        const char* what;
        std::vector<Source> sources;
        /// The file and object path the error names; no error when the file is empty.
        std::string file;
        std::string objectPath;
    };
    // A copy placed at level kMax - 199 ends exactly at kMax and passes; one level lower it ends
    // at kMax + 1 and fails, reported at the parent of the copy. In the override case the root is
    // the copy, ChainPath(199) leads from there to its deepest object at level 200, and the kMax -
    // 199 added levels end one past the limit. Otherwise the path is that of the deepest allowed
    // object, also for ten thousand levels. A scene itself adds no level.
    const std::vector<Case> cases = {
        {"a template at the limit", {Object("deep", R"({"root": )" + Chain(kMax) + "}")}, "", ""},
        {"a template one level past it",
         {Object("deep", R"({"root": )" + Chain(kMax + 1) + "}")},
         "templates/deep.json",
         ChainPath(kMax)},
        {"ten thousand levels",
         {Object("deep", R"({"root": )" + Chain(10000) + "}")},
         "templates/deep.json",
         ChainPath(kMax)},
        {"a scene one level past it",
         {Scene("deep", R"({"objects": [)" + Chain(kMax + 1) + "]}")},
         "scenes/deep.json",
         ChainPath(kMax)},
        {"a copy that ends at the limit",
         {Object("outer", R"({"root": )" + Chain(kMax - 199, R"({"template": "inner"})") + "}"),
          inner},
         "",
         ""},
        {"a copy that goes past it",
         {Object("outer", R"({"root": )" + Chain(kMax - 198, R"({"template": "inner"})") + "}"),
          inner},
         "templates/outer.json",
         ChainPath(kMax - 199)},
        {"children an override adds below the deepest object of a copy",
         {Object("outer", R"({"root": {"template": "inner", "overrides": [{"path": ")" +
                              ChainPath(199) + R"(", "children": [)" + Chain(kMax - 199) + "]}]}}"),
          inner},
         "templates/outer.json",
         ChainPath(kMax)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ContentError> error = CompileError(c.sources);
        if (c.file.empty()) {
            // The text after << is evaluated only when the check fails, which is when there is an
            // error to read, so the empty optional is not touched.
            EXPECT_FALSE(error.has_value()) << error->what();
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->File(), c.file);
        EXPECT_EQ(error->ObjectPath(), c.objectPath);
        // The message has to state the limit itself, so that the author knows how far to flatten
        // the content.
        EXPECT_THAT(error->Reason(), HasSubstr("deeper than " + std::to_string(kMax) + " levels"));
    }
}

TEST(ContentLibrary, ACopyAtTheDepthLimitIsBuiltWhole) {
    ComponentRegistry registry;
    ContentLibrary library(registry);
    // Takes the largest depth that compiles, so that building is tried at the deepest nesting it
    // can be given.
    const int levels = ContentLibrary::kMaxObjectDepth;
    library.AddSource(Template::Kind::Object, "deep", "templates/deep.json",
                      R"({"root": )" + Chain(levels) + "}");
    library.CompileAll();
    World world;
    GameObject& root = Instantiate(world, library.Get("deep"));
    // The world was empty before, so the count shows that each level was built once and nothing
    // was added.
    EXPECT_EQ(world.ObjectCount(), static_cast<std::size_t>(levels));
    // The path starts below the root, hence one name fewer than there are levels: with 3 levels,
    // "L/L" leads from the root to the innermost object.
    EXPECT_NE(root.GetTransform().Find(ChainPath(levels - 1)), nullptr);
}

// 1e999 is well-formed JSON but beyond the largest double, about 1.8e308. It must end as a
// ContentError naming the file, like other bad content, and not as an exception of another type or
// as an infinite position.
TEST(ContentLibrary, ANumberTooLargeForADoubleStopsLoadingWithAContentError) {
    const std::optional<ContentError> error =
        CompileError({Object("huge", R"({"root": {"name": "A", "position": [1e999, 0, 0]}})")});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->File(), "templates/huge.json");
    EXPECT_THAT(error->Reason(), HasSubstr("not valid JSON"));
}

} // namespace
} // namespace pulley
