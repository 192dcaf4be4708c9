/*
 * Tests the blend shape weights of a skinned renderer, on a scale from 0 to 100, and the
 * deformation scale that follows from them. Each test starts from the same two shapes at rest,
 * sets weights by index or name, and reads back the stored weight or the combined scale. Each
 * shape contributes a factor between 1 and its full scale, and the factors are multiplied.
 */
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pulley {
namespace {

// Indices follow the order of this list: Squash is 0 and Stretch is 1. Stretch changes y only, so
// its effect can be told apart from that of Squash.
SkinnedMeshRenderer& Cabin(testing::RenderTestWorld& stage) {
    auto& renderer = stage.Object("Cabin").AddComponent<SkinnedMeshRenderer>();
    renderer.SetBlendShapes({{"Squash", Vector3(1.2f, 0.6f, 1.2f), 0.0f},
                             {"Stretch", Vector3(1.0f, 2.0f, 1.0f), 0.0f}});
    return renderer;
}

TEST(SkinnedMeshRenderer, WeightsAreSetByIndexOrNameAndClampedToFull) {
    testing::RenderTestWorld stage;
    SkinnedMeshRenderer& cabin = Cabin(stage);
    EXPECT_EQ(cabin.BlendShapeCount(), 2);
    EXPECT_EQ(cabin.BlendShapeIndex("Stretch"), 1);
    // Asking for the index of an unknown name gives -1, whereas setting a weight by that name
    // throws.
    EXPECT_EQ(cabin.BlendShapeIndex("Twist"), -1);

    cabin.SetBlendShapeWeight(0, 42.5f);
    cabin.SetBlendShapeWeight("Stretch", 10.0f);
    EXPECT_EQ(cabin.GetBlendShapeWeight(0), 42.5f);
    EXPECT_EQ(cabin.GetBlendShapeWeight(1), 10.0f);

    // A load a little above capacity asks for more than full squash.
    cabin.SetBlendShapeWeight(0, 104.0f);
    EXPECT_EQ(cabin.GetBlendShapeWeight(0), 100.0f);
    cabin.SetBlendShapeWeight(0, -3.0f);
    EXPECT_EQ(cabin.GetBlendShapeWeight(0), 0.0f);
}

TEST(SkinnedMeshRenderer, RejectsUnknownShapesAndNaN) {
    testing::RenderTestWorld stage;
    SkinnedMeshRenderer& cabin = Cabin(stage);
    EXPECT_THROW(cabin.SetBlendShapeWeight(2, 1.0f), std::out_of_range);
    EXPECT_THROW(cabin.SetBlendShapeWeight(-1, 1.0f), std::out_of_range);
    EXPECT_THROW((void)cabin.GetBlendShapeWeight(5), std::out_of_range);
    EXPECT_THROW(cabin.SetBlendShapeWeight("Twist", 1.0f), std::invalid_argument);
    // NaN compares false with both limits, so clamping by comparison would not reliably stop it;
    // it has to be refused explicitly.
    EXPECT_THROW(cabin.SetBlendShapeWeight(0, std::numeric_limits<float>::quiet_NaN()),
                 std::invalid_argument);
}

TEST(SkinnedMeshRenderer, DeformationScaleInterpolatesEachShapeAndMultipliesThem) {
    testing::RenderTestWorld stage;
    SkinnedMeshRenderer& cabin = Cabin(stage);
    EXPECT_EQ(cabin.DeformationScale(), Vector3(1.0f)) << "at rest";

    // Squash at 50: halfway from 1 to (1.2, 0.6, 1.2) = (1.1, 0.8, 1.1).
    cabin.SetBlendShapeWeight(0, 50.0f);
    const Vector3 half = cabin.DeformationScale();
    EXPECT_FLOAT_EQ(half.x, 1.1f);
    EXPECT_FLOAT_EQ(half.y, 0.8f);
    EXPECT_FLOAT_EQ(half.z, 1.1f);

    // Adding Stretch at 100 doubles y: 0.8 * 2 = 1.6.
    cabin.SetBlendShapeWeight(1, 100.0f);
    EXPECT_FLOAT_EQ(cabin.DeformationScale().y, 1.6f);
    // Stretch has 1 for x, so multiplying by it leaves the 1.1 from Squash as it was.
    EXPECT_FLOAT_EQ(cabin.DeformationScale().x, 1.1f);
}

} // namespace
} // namespace pulley
