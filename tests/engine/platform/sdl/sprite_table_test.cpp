/*
 * Loads JSON text into a SpriteTable, then checks the parsed sprites, the lookups rich text uses
 * and the errors for bad content. Most tests share one document or use tiny broken ones, and the
 * last one loads the game's own file from disk. The name passed to LoadJson is not opened; it is
 * what a ContentError reports as its file. A load either succeeds as a whole or leaves the table
 * as it was.
 */
#include "engine/core/content_error.h"
#include "engine/core/file_system.h"
#include "engine/platform/sdl/sprite_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pulley {
namespace {

// Colours appear in each accepted form here: six hex digits, eight with alpha, and an array of
// numbers. The "//" member is accepted as a comment although other unknown members are errors. The
// set with the empty name serves sprite tags that name no asset.
constexpr const char* kDocument = R"({
    "//": "a comment",
    "sprites": {
        "Diamond": {"shape": "Gem", "color": "#33CC66",
                    "outline": {"color": "#00000080", "width": 0.2}},
        "Panel": {"shape": "RoundedRect", "radius": 0.5, "color": [1, 0.5, 0.25]},
        "Star": {"shape": "Star", "rotation": 90},
        "Dot": {"shape": "Circle"}
    },
    "sets": {"": ["Diamond", "Star"], "Icons": ["Star", "Dot"]}
})";

TEST(SpriteTable, ReadsShapesColoursOutlinesAndParameters) {
    SpriteTable table;
    table.LoadJson(kDocument, "sprites.json");
    EXPECT_EQ(table.Count(), 4u);
    const SpriteShape* diamond = table.Find("Diamond");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->shape, ShapeKind::Gem);
    // 0x33 = 51, 0xCC = 204, 0x66 = 102 of 255.
    EXPECT_NEAR(diamond->color.r, 0.2f, 1e-6f);
    EXPECT_NEAR(diamond->color.g, 0.8f, 1e-6f);
    EXPECT_NEAR(diamond->color.b, 0.4f, 1e-6f);
    // The last two of the eight digits are alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(diamond->outlineColor.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(diamond->outlineWidth, 0.2f);

    const SpriteShape* panel = table.Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->parameter, 0.5f);
    // Three numbers leave alpha at 1.
    EXPECT_EQ(panel->color, Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(panel->outlineWidth, 0.0f) << "no outline unless asked";

    const SpriteShape* star = table.Find("Star");
    ASSERT_NE(star, nullptr);
    EXPECT_FLOAT_EQ(star->parameter, 0.45f) << "the star's default inner radius";
    EXPECT_FLOAT_EQ(star->rotationDegrees, 90.0f);
    EXPECT_EQ(star->color, Color(1.0f));
    EXPECT_EQ(table.Find("Missing"), nullptr);
}

TEST(SpriteTable, FindsRichTextSpritesByNameThenSetIndexThenAssetId) {
    SpriteTable table;
    table.LoadJson(kDocument, "sprites.json");
    // The arguments are the asset id, the index and the sprite name. Results are compared as
    // pointers, so the lookup must return the table's own entry and not an equal one.
    EXPECT_EQ(table.FindForRun("", 0, ""), table.Find("Diamond")) << "<sprite=0>";
    EXPECT_EQ(table.FindForRun("Icons", 1, ""), table.Find("Dot"));
    EXPECT_EQ(table.FindForRun("Icons", 1, "Star"), table.Find("Star")) << "a name wins";
    EXPECT_EQ(table.FindForRun("Icons", 2, ""), nullptr) << "past the set's end";
    // No set is called Diamond, so the id is tried as a sprite name. Such a sprite acts like a set
    // of one, which is why index 1 finds nothing.
    EXPECT_EQ(table.FindForRun("Diamond", 0, ""), table.Find("Diamond")) << "a sprite's own id";
    EXPECT_EQ(table.FindForRun("Diamond", 1, ""), nullptr);
}

TEST(SpriteTable, RejectsBadContentNamingFileSpriteAndMemberAndKeepsWhatItHad) {
    struct Case {
        const char* text;
        const char* sprite;
        const char* field;
    };
    // The sprite is empty when the fault lies outside any sprite, and the field is a dotted path
    // for nested members. A radius is refused on a circle because parameters belong to particular
    // shapes. Text that is cut short has no member to name, so both are empty.
    const Case cases[] = {
        {R"({"sprites": {"A": {"shape": "Blob"}}})", "A", "shape"},
        {R"({"sprites": {"A": {"color": "#FFF"}}})", "A", "color"},
        {R"({"sprites": {"A": {"shape": "Circle", "size": 2}}})", "A", "size"},
        {R"({"sprites": {"A": {"shape": "Circle", "radius": 0.2}}})", "A", "radius"},
        {R"({"sprites": {"A": {"shape": "Ring", "thickness": 1.5}}})", "A", "thickness"},
        {R"({"sprites": {"A": {"shape": "Circle", "outline": {"width": 2}}}})", "A",
         "outline.width"},
        {R"({"sprites": {"A": {"shape": "Circle"}}, "sets": {"S": ["B"]}})", "", "sets.S"},
        {R"({"sprite": {}})", "", "sprite"},
        {R"({"sprites": )", "", ""},
    };
    for (const Case& c : cases) {
        SpriteTable table;
        // An entry from before the load, so that the count can show both a partial load and a lost
        // table.
        table.Add("Kept", {});
        try {
            table.LoadJson(c.text, "bad.json");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "bad.json") << c.text;
            EXPECT_EQ(e.ObjectPath(), c.sprite) << c.text;
            EXPECT_EQ(e.Field(), c.field) << c.text;
        }
        // The case with a bad set matters most: its sprite A is valid, so adding sprites before
        // checking the sets would leave a count of 2.
        EXPECT_EQ(table.Count(), 1u) << "nothing added from " << c.text;
    }
}

TEST(SpriteTable, TheGamesSpriteFileLoadsAndHasTheCurrencyDiamond) {
    // Without the variable the path is relative to the working directory, so the test then has to
    // run from the source root.
    const char* source = std::getenv("SKYQUEUE_SOURCE_DIR");
    const std::filesystem::path root = source != nullptr ? source : ".";
    SpriteTable table;
    table.LoadFile(DefaultFileSystem(), root / "content/sprites.json");
    const SpriteShape* diamond = table.FindForRun("", 0, "");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->shape, ShapeKind::Gem);
    // Only the order of the channels is checked, so the exact shade can change without breaking
    // the test.
    EXPECT_GT(diamond->color.g, diamond->color.r) << "the currency is a green diamond";
    EXPECT_GT(diamond->color.g, diamond->color.b);
}

} // namespace
} // namespace pulley
