// The shipped content as the game loads it, and the arithmetic of the twelve levels, computed
// from the templates themselves (docs/levels.md writes the same table out).
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/file_system.h"
#include "engine/core/files.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material_library.h"
#include "tests/game/game_scene.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game_testing {
namespace {

using Talvo::PrototypeTemplate::testing::SourceContentFolder;

// Takes the ids from the folder itself, so a level file added there joins the ShippedLevels tests
// without being listed here. An id is "levels/" and the file's stem: level01.json gives
// "levels/level01".
std::vector<std::string> LevelIds() {
    std::vector<std::string> ids;
    for (const auto& entry :
         std::filesystem::directory_iterator(SourceContentFolder() / "templates" / "levels")) {
        if (entry.path().extension() == ".json") {
            ids.push_back("levels/" + entry.path().stem().string());
        }
    }
    // A directory iterator promises no order, and the front and twelfth ids are checked by
    // position. The sort compares text, so the zero in "level02" is what puts it before "level10".
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(ShippedContent, EveryTemplateSceneAndMaterialLoads) {
    pulley::ComponentRegistry registry;
    Talvo::PrototypeTemplate::RegisterGameTypes(registry);
    RegisterMissingGameTypes(registry);
    pulley::ContentLibrary library(registry);
    EXPECT_NO_THROW(library.LoadFolder(pulley::DefaultFileSystem(), SourceContentFolder()));
    pulley::MaterialLibrary materials;
    for (const auto& entry :
         std::filesystem::directory_iterator(SourceContentFolder() / "materials")) {
        // A file that throws is reported with its path and the loop goes on, so one run shows
        // every broken material.
        EXPECT_NO_THROW(materials.LoadFile(pulley::DefaultFileSystem(), entry.path()))
            << entry.path();
    }
    // Loading without a throw does not prove that a given id exists, so these are looked up by
    // name.
    for (const char* id : {"cabin", "cabin_glass", "rope", "skin", "cloth", "glass_roof"}) {
        EXPECT_NE(materials.Find(id), nullptr) << id;
    }
}

TEST(ShippedLevels, TwelveLevelsShip) {
    const std::vector<std::string> ids = LevelIds();
    // This has to stop the test when it fails, because ids[11] below would read past the end. More
    // than twelve levels pass, provided the extra ones sort after level12.
    ASSERT_GE(ids.size(), 12u);
    EXPECT_EQ(ids.front(), "levels/level01");
    EXPECT_EQ(ids[11], "levels/level12");
}

// Filled by Compute and counted in characters. A level can give three stars when most is at least
// threeStars.
struct Arithmetic {
    int most = 0;          // the most the level can deliver
    int threeStars = 0;    // delivered count three stars need
    bool overload = false; // some lift holds less than the crowd
};

/// Sums the room of the lift visits the steps bring (capacity less bonus weight), as the level's
/// own records and lifts say; a lift that comes back after each fill carries the whole crowd.
Arithmetic Compute(const LevelManager& level) {
    const std::vector<LiftData>& records = level.LiftRecords();
    // One unit of weight is taken as one character, and the cast drops a fraction: a capacity of
    // 12.5 with a bonus weight of 3 leaves room for 9. Each record needs a lift object that
    // carries a LiftManager.
    auto room = [&](std::size_t index) {
        const LiftManager& lift = *records[index].LiftObject->GetComponent<LiftManager>();
        return static_cast<int>(lift.MaxWeight() - lift.BonusWeight());
    };
    Arithmetic a;
    int carry = 0;
    if (level.UsesLiftConfig()) {
        // The fixed bound relies on the caller having checked that there are exactly three
        // records.
        for (std::size_t i = 0; i < 3; ++i) {
            if (records[i].Enabled) {
                carry += records[i].ComeBackAfterFill ? level.CharacterCount : room(i);
            }
        }
    } else {
        // Each step adds the room of the lifts it names, so a lift brought twice counts twice.
        // With rooms of 10, 8 and 6, a step with left and right and then a step with left alone
        // give 16 + 10 = 26.
        for (const StepData& step : level.Steps()) {
            carry += (step.LiftLeft ? room(0) : 0) + (step.LiftCenter ? room(1) : 0) +
                     (step.LiftRight ? room(2) : 0);
        }
    }
    // Looks at single lifts, not at the sum: an enabled lift with room for 12 and a crowd of 20
    // can be overloaded however much all the visits carry together.
    for (std::size_t i = 0; i < 3; ++i) {
        a.overload = a.overload || (records[i].Enabled && room(i) < level.CharacterCount);
    }
    // The visits may offer more room than there are characters, and no more than the crowd can be
    // delivered.
    a.most = std::min(carry, level.CharacterCount);
    // The third limit is a share of the characters beyond the count needed to win. With 20
    // characters, 10 to win and a limit of 0.75, this is 10 + 0.75 * 10 = 17.5, rounded up to 18.
    const double needed =
        level.ValidateCount + level.ScoreLimits[2] * (level.CharacterCount - level.ValidateCount);
    // The small subtraction keeps rounding noise from asking for one character more: 18.0000001
    // still gives 18, where a bare ceil would give 19.
    a.threeStars = static_cast<int>(std::ceil(needed - 1e-6));
    return a;
}

TEST(ShippedLevels, EachCanBeWonWithThreeStarsAndLost) {
    GameScene scene;
    scene.flow.AddContent("levels");
    for (const std::string& id : LevelIds()) {
        SCOPED_TRACE(id);
        pulley::GameObject& root = scene.flow.Build(id);
        const LevelManager& level = *root.GetComponent<LevelManager>();
        // Compute indexes records 0 to 2 without a check, so a wrong count must end the test here.
        ASSERT_EQ(level.LiftRecords().size(), 3u);
        // Strictly less, because with equal counts the span the score limits divide is zero and
        // three stars would need no more than a win.
        EXPECT_LT(level.ValidateCount, level.CharacterCount);
        // Compute reads the last limit as the highest bar, which holds only while the limits never
        // fall. Equal neighbours pass.
        EXPECT_TRUE(std::is_sorted(level.ScoreLimits.begin(), level.ScoreLimits.end()));
        const Arithmetic a = Compute(level);
        EXPECT_GE(a.most, a.threeStars) << "three stars must be reachable";
        EXPECT_GE(a.most, level.ValidateCount);
        // Lost by an overload, or (steps mode) by releasing before enough are delivered.
        EXPECT_TRUE(a.overload || (!level.UsesLiftConfig() && level.ValidateCount > 0));
        // The level reference points into this object tree, so nothing may use it from here on. A
        // frame then runs before the next level is built in the same scene.
        scene.flow.world.Destroy(root);
        scene.Frame();
    }
}

/// The world-space span along `axis` of a unit box drawn by `renderer`'s transform.
float DrawnSpan(const pulley::Transform& drawn, int axis) {
    // Two points half a unit either side of the local origin are carried to world space. Their
    // difference drops the position and keeps the scale: a total scale of 6 on the axis gives 6.
    pulley::Vector3 half(0.0f);
    half[axis] = 0.5f;
    return glm::length(drawn.TransformPoint(half) - drawn.TransformPoint(-half));
}

/// The world-space span along `axis` of a box collider.
float ColliderSpan(const pulley::BoxCollider& collider, int axis) {
    const pulley::Transform& t = collider.GetTransform();
    pulley::Vector3 half(0.0f);
    // Unlike the unit box above, a collider has its own size, which the transform then scales: a
    // size of 2 under a scale of 3 spans 6.
    half[axis] = collider.Size()[axis] * 0.5f;
    return glm::length(t.TransformPoint(collider.Center() + half) -
                       t.TransformPoint(collider.Center() - half));
}

TEST(ShippedLevels, TheCrowdsBarrierAndPenAreDrawnAsWideAsTheirColliders) {
    GameScene scene;
    scene.flow.AddContent("levels");
    constexpr int kX = 0;
    constexpr int kZ = 2;
    for (const std::string& id : LevelIds()) {
        SCOPED_TRACE(id);
        pulley::GameObject& root = scene.flow.Build(id);
        // Every level must have this path and the rail and pen children named below, since what
        // Find returns is dereferenced at once.
        pulley::Transform& barrier = *root.GetTransform().Find("Launcher/Barrier");
        const auto& front = *barrier.GetGameObject().GetComponent<pulley::BoxCollider>();
        for (const char* rail : {"Rail", "RailLow"}) {
            EXPECT_NEAR(DrawnSpan(*barrier.Find(rail), kX), ColliderSpan(front, kX), 1e-3f)
                << rail << ": the crowd stands as wide as the barrier it sees";
        }
        for (const char* side : {"PenL", "PenR"}) {
            pulley::Transform& pen = *barrier.Find(side);
            const auto& wall = *pen.GetGameObject().GetComponent<pulley::BoxCollider>();
            const pulley::Transform& rail = *pen.Find("Rail");
            EXPECT_NEAR(DrawnSpan(rail, kZ), ColliderSpan(wall, kZ), 1e-3f) << side;
            // Equal spans alone would pass a rail of the right length drawn beside its wall, so
            // the sideways position is compared too. The collider's own centre offset is included.
            const pulley::Vector3 wallCentre = pen.TransformPoint(wall.Center());
            EXPECT_NEAR(rail.Position().x, wallCentre.x, 1e-3f) << side << " is drawn where it is";
        }
        scene.flow.world.Destroy(root);
        scene.Frame();
    }
}

TEST(ShippedLevels, EachStartsItsCrowdAndBringsItsFirstLiftsInWithoutAnError) {
    for (const std::string& id : LevelIds()) {
        SCOPED_TRACE(id);
        // A new scene for each level, unlike the tests above, so the errors counted at the end
        // belong to this level alone.
        GameScene scene;
        scene.flow.AddContent("levels");
        scene.Start({id});
        ASSERT_TRUE(scene.UntilReady(400));
        EXPECT_EQ(scene.Launcher().SpawnedCount(), scene.Level().CharacterCount);
        // 40 frames for 5 s means steps of 0.125 s.
        scene.Frames(40); // 5 s: every first step's lift is in by then
        bool open = false;
        for (LiftManager* lift : scene.Level().Lifts()) {
            // One lift that is both active and open is enough for the level to pass.
            open = open || (lift->GetGameObject().ActiveSelf() && lift->IsOpen());
        }
        EXPECT_TRUE(open);
        EXPECT_EQ(scene.log.Count(pulley::LogLevel::Error), 0u);
        // The count says only how many errors there were; this adds the text of each to the test's
        // output.
        for (const pulley::LogLine& line : scene.log.Lines()) {
            if (line.level == pulley::LogLevel::Error) {
                ADD_FAILURE() << line.text;
            }
        }
    }
}

} // namespace
} // namespace game_testing
