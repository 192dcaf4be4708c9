/*
 * Exercises the store of materials by id: loading from JSON text or from a file, lookup by id or
 * reference, and the errors for bad content. Loading is all or nothing: a file with one bad entry
 * leaves the library as it was. Content errors carry the file, the material and the field, which
 * LoadError hands back as a value so that tests can inspect them. Mistakes made through the C++
 * interface raise standard exceptions instead.
 */
#include "engine/core/content_error.h"
#include "engine/core/file_system.h"
#include "engine/core/memory_file_system.h"
#include "engine/render/material_library.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace pulley {
namespace {

// Returns a copy of the error, or nothing when the load succeeds. Another exception type is not
// caught and so fails the test. The file name is fixed here, and the bad-content test compares
// against it.
std::optional<ContentError> LoadError(MaterialLibrary& library, const std::string& text) {
    try {
        library.LoadJson(text, "materials/test.json");
    } catch (const ContentError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(MaterialLibrary, LoadsMaterialsFromContent) {
    // The content format: materials by id, each with optional shader, blend, colours, floats and
    // textures; colours as hex or as channel arrays.
    MaterialLibrary library;
    // The "//" key shows that a comment entry is accepted at the top level, where another unknown
    // key such as "extra" is refused by a later test.
    library.LoadJson(R"({
        "//": "two materials",
        "materials": {
            "cabin": {"colors": {"_BaseColor": "#FF8000", "_EmissionColor": [0, 0, 0]},
                      "floats": {"_Smoothness": 0.5}},
            "glass": {"shader": "Unlit", "blend": "Transparent",
                      "colors": {"_BaseColor": [0.5, 0.25, 1, 0.75]},
                      "textures": {"_MainTex": "frost"}}
        }
    })",
                     "materials/test.json");

    // Fatal, because the lookups below need both ids. The authored order is also alphabetical, so
    // this does not tell which of the two orders Ids() follows.
    ASSERT_EQ(library.Ids(), (std::vector<std::string>{"cabin", "glass"}));
    const auto cabin = library.Get("cabin");
    EXPECT_EQ(cabin->Shader(), "Lit") << "the default shader";
    EXPECT_EQ(cabin->BlendMode(), MaterialBlendMode::Opaque);
    // #FF8000 = (255, 128, 0) / 255.
    EXPECT_EQ(cabin->GetColor("_BaseColor"), Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(cabin->GetColor("_EmissionColor"), Color(0.0f, 0.0f, 0.0f, 1.0f))
        << "[r, g, b] is opaque";
    EXPECT_EQ(cabin->GetFloat("_Smoothness"), 0.5f);

    const auto glass = library.Get("glass");
    EXPECT_EQ(glass->Shader(), "Unlit");
    EXPECT_EQ(glass->BlendMode(), MaterialBlendMode::Transparent);
    // A fourth array element is the alpha; with three it defaults to 1, as for the cabin above.
    EXPECT_EQ(glass->GetColor("_BaseColor"), Color(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(glass->GetTexture("_MainTex"), "frost");
}

TEST(MaterialLibrary, FindsByIdAndNamesTheMissingOne) {
    MaterialLibrary library;
    library.Add(Material("red"));
    EXPECT_NE(library.Find("red"), nullptr);
    EXPECT_EQ(library.Find("blue"), nullptr);
    // Caught by hand rather than with EXPECT_THROW because the message matters: it must quote the
    // missing id and also list the id that does exist, which helps to spot a typo.
    try {
        library.Get("blue");
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("'blue'"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("red"), std::string::npos) << error.what();
    }
    EXPECT_EQ(library.Resolve(MaterialRef()), nullptr) << "an unset reference is no material";
    // Both lookups must give the same object, not an equal copy, since pointers are compared.
    EXPECT_EQ(library.Resolve(MaterialRef("red")), library.Find("red"));
    EXPECT_THROW(library.Add(Material("red")), std::invalid_argument);
    EXPECT_THROW(Material(""), std::invalid_argument);
}

TEST(MaterialLibrary, BadContentNamesFileMaterialAndPropertyAndAddsNothing) {
    // An empty `material` means that the error belongs to the file as a whole; an empty `field`
    // means that the material entry itself is wrong, such as a number in place of an object.
    struct Case {
        const char* text;
        const char* material;
        const char* field;
    };
    // Wherever "b" is the bad entry, a valid "a" comes before it. A loader that added materials
    // while it parsed would leave "a" behind and fail the count of 0. The two colour cases have
    // five hex digits and two channels, neither of which is a complete colour.
    const Case cases[] = {
        {R"({"materials": {"a": {}, "b": {"colors": {"_Color": "#12345"}}}})", "b",
         "colors._Color"},
        {R"({"materials": {"a": {}, "b": {"colors": {"_Color": [1, 0]}}}})", "b", "colors._Color"},
        {R"({"materials": {"a": {}, "b": {"floats": {"_Cutoff": "high"}}}})", "b",
         "floats._Cutoff"},
        {R"({"materials": {"a": {}, "b": {"blend": "Glass"}}})", "b", "blend"},
        {R"({"materials": {"a": {}, "b": {"colour": {}}}})", "b", "colour"},
        {R"({"materials": {"a": {}, "b": 3}})", "b", ""},
        {R"({"materials": {"a": {}}, "extra": 1})", "", "extra"},
    };
    for (const Case& c : cases) {
        MaterialLibrary library;
        const auto error = LoadError(library, c.text);
        ASSERT_TRUE(error.has_value()) << c.text;
        EXPECT_EQ(error->File(), "materials/test.json");
        EXPECT_EQ(error->ObjectPath(), c.material) << c.text;
        EXPECT_EQ(error->Field(), c.field) << c.text;
        EXPECT_EQ(library.Count(), 0u) << "material 'a' must not be kept from a bad file";
    }
    MaterialLibrary library;
    // Text that is not JSON and JSON whose root is not an object must arrive as the same error
    // type as bad fields, not as a parser exception.
    EXPECT_TRUE(LoadError(library, "{not json").has_value());
    EXPECT_TRUE(LoadError(library, "[]").has_value());
}

TEST(MaterialLibrary, RefusesAnIdTakenByAnEarlierFile) {
    MaterialLibrary library;
    library.LoadJson(R"({"materials": {"rope": {}}})", "materials/a.json");
    // "new" is valid and precedes the clash, so its absence below proves that the second load was
    // dropped whole, not from the clash onward.
    const auto error = LoadError(library, R"({"materials": {"new": {}, "rope": {}}})");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->ObjectPath(), "rope");
    EXPECT_EQ(library.Find("new"), nullptr);
}

TEST(MaterialLibrary, LoadsAFileThroughTheFileSystem) {
    MemoryFileSystem files;
    files.CreateDirectories("/content/materials");
    auto stream = files.OpenForWrite("/content/materials/m.json");
    stream->Write(R"({"materials": {"rope": {"colors": {"_Color": "#000000FF"}}}})");
    stream->Close();
    MaterialLibrary library;
    library.LoadFile(files, "/content/materials/m.json");
    // In eight-digit hex the alpha comes last: #000000FF is opaque black. Read with alpha first it
    // would be transparent blue, (0, 0, 1, 0).
    EXPECT_EQ(library.Get("rope")->GetColor("_Color"), Color(0.0f, 0.0f, 0.0f, 1.0f));
    // A file that cannot be opened is a FileError, distinct from the ContentError for a file whose
    // text is wrong.
    EXPECT_THROW(library.LoadFile(files, "/content/materials/missing.json"), FileError);
}

} // namespace
} // namespace pulley
