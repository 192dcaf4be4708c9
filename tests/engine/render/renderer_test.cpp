/*
 * Checks how a renderer combines its shared material with its own property block when a colour or
 * float is looked up. The fixture registers two materials, and its helper makes renderers that
 * start on "cabin"; the tests then set or clear a block, swap the material and read the result
 * back. A lookup tries the block first, then the material, then the caller's fallback. Materials
 * are compared as pointers, which shows that renderers share one object.
 */
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_server.h"
#include "engine/render/renderer.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pulley {
namespace {

const Color kWhiteish{0.9f, 0.9f, 0.9f, 1.0f};
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kRopeBlack{0.1f, 0.1f, 0.1f, 1.0f};
const Color kGlassBlue{0.6f, 0.8f, 1.0f, 0.4f};

// GoogleTest builds a new fixture for each test, so materials and blocks set in one test cannot
// reach another.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        Material cabin("cabin");
        cabin.SetColor("_BaseColor", kWhiteish);
        // The two colours differ, so a test can override one name and see that the other still
        // comes from the material.
        cabin.SetColor("_Color", kRopeBlack);
        cabin.SetFloat("_Smoothness", 0.3f);
        // Values are set before this call because the handle that comes back points to a const
        // material. The id given to the constructor is what MaterialRef looks up later.
        _cabin = stage.Render().Materials().Add(std::move(cabin));
        Material glass("glass");
        glass.SetColor("_BaseColor", kGlassBlue);
        glass.SetBlendMode(MaterialBlendMode::Transparent);
        _glass = stage.Render().Materials().Add(std::move(glass));
    }

    // Inside the fixture and its tests the plain name Renderer means this function and hides the
    // engine's class of that name.
    MeshRenderer& Renderer(const char* name) {
        auto& renderer = stage.Object(name).AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(_cabin);
        return renderer;
    }

    // Declared before the handles, so it is destroyed after them.
    testing::RenderTestWorld stage;
    std::shared_ptr<const Material> _cabin;
    std::shared_ptr<const Material> _glass;
};

TEST_F(RendererTest, OverrideBlocksResolveOverTheSharedMaterialWithoutChangingIt) {
    // Two renderers share "cabin"; one gets a red override for _BaseColor only.
    MeshRenderer& tinted = Renderer("Tinted");
    MeshRenderer& plain = Renderer("Plain");
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", kRed);
    tinted.SetPropertyBlock(block);

    EXPECT_EQ(tinted.ResolvedColor("_BaseColor"), kRed) << "the block wins";
    EXPECT_EQ(tinted.ResolvedColor("_Color"), kRopeBlack) << "unset in the block: the material's";
    EXPECT_EQ(tinted.ResolvedFloat("_Smoothness"), 0.3f);
    EXPECT_EQ(plain.ResolvedColor("_BaseColor"), kWhiteish) << "other renderers are untouched";
    EXPECT_EQ(_cabin->GetColor("_BaseColor"), kWhiteish) << "the shared material is untouched";
    EXPECT_EQ(tinted.SharedMaterial(), plain.SharedMaterial());
}

TEST_F(RendererTest, APropertyNeitherSetNorSharedGivesTheFallback) {
    MeshRenderer& renderer = Renderer("Cabin");
    // Without a fallback argument a missing colour resolves to all ones, and the next line shows
    // an argument replacing that default.
    EXPECT_EQ(renderer.ResolvedColor("_EmissionColor"), Color(1.0f));
    EXPECT_EQ(renderer.ResolvedColor("_EmissionColor", Color(0.0f)), Color(0.0f));
    EXPECT_EQ(renderer.ResolvedFloat("_Cutoff", 0.5f), 0.5f);
    // The spelled-out type picks the overload that takes a handle and not the one that takes a
    // MaterialRef.
    renderer.SetSharedMaterial(std::shared_ptr<const Material>());
    EXPECT_EQ(renderer.ResolvedColor("_BaseColor"), Color(1.0f)) << "no material at all";
}

TEST_F(RendererTest, TheBlockIsCopiedWhenSetAndAClearedBlockRevealsTheMaterial) {
    MeshRenderer& renderer = Renderer("Cabin");
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", kRed);
    renderer.SetPropertyBlock(block);
    block.SetColor("_BaseColor", kGlassBlue); // not applied until set again
    EXPECT_EQ(renderer.ResolvedColor("_BaseColor"), kRed);

    MaterialPropertyBlock copy;
    renderer.GetPropertyBlock(copy);
    EXPECT_EQ(copy.GetColor("_BaseColor"), kRed);

    block.Clear();
    // Setting an empty block counts as having none, so this is how an override is taken off again.
    renderer.SetPropertyBlock(block);
    EXPECT_FALSE(renderer.HasPropertyBlock());
    EXPECT_EQ(renderer.ResolvedColor("_BaseColor"), kWhiteish);
}

TEST_F(RendererTest, ReplacingTheSharedMaterialKeepsTheBlockAndOtherRenderers) {
    MeshRenderer& door = Renderer("Door");
    MeshRenderer& wall = Renderer("Wall");
    MaterialPropertyBlock block;
    block.SetColor("_Color", kRed);
    door.SetPropertyBlock(block);

    // The id is resolved through the render server of the renderer's world and gives the very
    // pointer the fixture got when it registered "glass".
    door.SetSharedMaterial(MaterialRef("glass"));

    EXPECT_EQ(door.SharedMaterial(), _glass);
    EXPECT_EQ(door.ResolvedColor("_BaseColor"), kGlassBlue);
    // "glass" defines no _Color, so red can only come from the block.
    EXPECT_EQ(door.ResolvedColor("_Color"), kRed) << "the block survives the replacement";
    EXPECT_EQ(door.BlendMode(), MaterialBlendMode::Transparent);
    EXPECT_EQ(wall.SharedMaterial(), _cabin);
}

TEST_F(RendererTest, AMaterialIdMustBeKnownAndNeedsARenderServer) {
    MeshRenderer& renderer = Renderer("Cabin");
    // Written as try and catch because the message matters too: it has to name both the unknown id
    // and the object that asked for it.
    try {
        renderer.SetSharedMaterial(MaterialRef("glas"));
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("'glas'"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("'Cabin'"), std::string::npos) << error.what();
    }
    EXPECT_EQ(renderer.SharedMaterial(), _cabin) << "a refused replacement changes nothing";
    // An empty reference is not an unknown id: it takes the material away without throwing.
    renderer.SetSharedMaterial(MaterialRef());
    EXPECT_EQ(renderer.SharedMaterial(), nullptr);

    // This world has no render server, so there is nothing to look an id up in, and even a known
    // name is refused.
    World bare;
    auto& lonely = bare.CreateObject("Lonely").AddComponent<MeshRenderer>();
    EXPECT_THROW(lonely.SetSharedMaterial(MaterialRef("glass")), std::logic_error);
}

} // namespace
} // namespace pulley
