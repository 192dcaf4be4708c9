// The badge over an open cabin: its load against its capacity, read on every entry.
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/lift_load_label.h"
#include "tests/game/game_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace game_testing {
namespace {

using State = LiftManager::LiftState;

// Both functions take plain floats, so the table needs no scene. The text rounds each value to a
// whole number of places, a half going up, as 2.5 of 6 reads 3/6. The badge counts as full from
// equality upwards.
TEST(LiftLoadLabel, ReadsTheWeightAgainstTheCapacityInWholePlaces) {
    struct Case {
        float weight;
        float capacity;
        const char* text;
        bool full;
    };
    const std::vector<Case> table = {
        {0.0f, 10.0f, "0/10", false},  {7.0f, 12.0f, "7/12", false},
        {9.0f, 10.0f, "9/10", false},  {10.0f, 10.0f, "10/10", true},
        {11.0f, 10.0f, "11/10", true}, {0.1f * 30.0f, 3.0f, "3/3", true}, // a float sum of 3
        {2.5f, 6.0f, "3/6", false},                                       // half a place takes one
    };
    for (const Case& c : table) {
        EXPECT_EQ(LiftLoadLabel::LoadText(c.weight, c.capacity), c.text)
            << c.weight << " of " << c.capacity;
        EXPECT_EQ(LiftLoadLabel::IsFull(c.weight, c.capacity), c.full)
            << c.weight << " of " << c.capacity;
    }
}

// Runs a level with the centre lift alone and reads its badge back through the transform tree. The
// lookups dereference what they find without a check, so the paths under Labels/Load must match
// the lift's content.
class LiftLoadLabelTest : public ::testing::Test {
protected:
    // Starts the level but steps no frame, so a test can still look at the lift before it is
    // brought in. Callers must wait with UntilReady and then UntilOpen before they add anyone. The
    // crowd of 14 is larger than the six entries that the longest test here makes.
    LiftManager& StartCentre(float capacity, int bonus = 0) {
        TestLevel setup;
        setup.lifts[0].enabled = false;
        setup.lifts[2].enabled = false;
        setup.lifts[1].capacity = capacity;
        setup.lifts[1].bonusPassengers = bonus;
        setup.crowd = 14;
        setup.validateCount = 5;
        scene.StartWith(setup);
        return scene.Lift(1);
    }
    LiftLoadLabel& Badge(LiftManager& lift) {
        return *lift.GetTransform()
                    .Find("Labels/Load")
                    ->GetGameObject()
                    .GetComponent<LiftLoadLabel>();
    }
    std::string Text(LiftManager& lift) {
        return lift.GetTransform()
            .Find("Labels/Load/Text")
            ->GetGameObject()
            .GetComponent<pulley::Label>()
            ->Text();
    }
    // Reads the alpha that the text reports as displayed, whereas the badge's Shown() is the
    // component's own answer. The tests check both, so a flag that changes without the text
    // following it is caught.
    float Shown(LiftManager& lift) {
        return lift.GetTransform()
            .Find("Labels/Load/Text")
            ->GetGameObject()
            .GetComponent<pulley::Label>()
            ->DisplayedColor()
            .a;
    }

    GameScene scene;
};

TEST_F(LiftLoadLabelTest, ShowsTheCapacityOnceTheLiftOpensAndCountsEveryEntry) {
    LiftManager& lift = StartCentre(6.0f);
    ASSERT_TRUE(scene.UntilReady());
    EXPECT_FALSE(Badge(lift).Shown()) << "in the pit, before the lift is brought in";
    EXPECT_EQ(Shown(lift), 0.0f);

    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.Frame();
    EXPECT_TRUE(Badge(lift).Shown());
    EXPECT_EQ(Shown(lift), 1.0f);
    EXPECT_EQ(Text(lift), "0/6") << "the room is known before the first arrival";

    // Five entries stop one place short of the capacity of 6, so every pass must read as not full;
    // the sixth entry, after the loop, is the one that tips it.
    for (int inside = 1; inside <= 5; ++inside) {
        scene.AddToLift(lift, 1);
        scene.Frame();
        EXPECT_EQ(Text(lift), std::to_string(inside) + "/6") << "after entry " << inside;
        EXPECT_FALSE(Badge(lift).ShowsFull()) << "one short or more is not full";
    }
    scene.AddToLift(lift, 1);
    scene.Frame();
    EXPECT_EQ(Text(lift), "6/6");
    EXPECT_TRUE(Badge(lift).ShowsFull());
}

TEST_F(LiftLoadLabelTest, TheFullBadgeDiffersFromOneShortInBrightnessAndMotion) {
    LiftManager& lift = StartCentre(4.0f);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    pulley::Transform& badge =
        lift.GetTransform().Find("Labels/Load")->GetGameObject().GetTransform();
    const auto& back = *lift.GetTransform()
                            .Find("Labels/Load/Back")
                            ->GetGameObject()
                            .GetComponent<pulley::Image>();
    // These are the Rec. 709 luminance weights. They add up to 1, so black gives 0 and full white
    // 1, and the difference of 0.5 asked for below is half of that range.
    const auto luminance = [](pulley::Color c) {
        return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    };

    // Three of four leaves a single place free. Several frames are sampled because one reading of
    // scale 1 could also be a moving badge caught at that moment.
    scene.AddToLift(lift, 3);
    std::vector<float> shortScales;
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
        shortScales.push_back(badge.LocalScale().x);
    }
    // Taken before the fourth entry, because back refers to the live image, whose colour changes
    // once the badge is full.
    const float shortLuminance = luminance(back.GetColor());
    for (float scale : shortScales) {
        EXPECT_EQ(scale, 1.0f) << "one short stands still";
    }

    scene.AddToLift(lift, 1);
    // The start values lie far outside a scale near 1, so the first frame replaces both and the
    // difference comes from sampled scales alone.
    float smallest = 10.0f;
    float largest = 0.0f;
    for (int i = 0; i < 6; ++i) {
        scene.Frame();
        smallest = std::min(smallest, badge.LocalScale().x);
        largest = std::max(largest, badge.LocalScale().x);
    }
    ASSERT_EQ(lift.StateLift, State::Normal) << "a load of exactly 1 does not fall";
    EXPECT_GT(largest - smallest, 0.05f) << "the full badge pulses";
    EXPECT_GT(luminance(back.GetColor()) - shortLuminance, 0.5f)
        << "the full badge is light where the others are dark";
}

TEST_F(LiftLoadLabelTest, HidesWhileTheLiftLeavesAndShowsBonusPassengersAsTakenPlaces) {
    LiftManager& lift = StartCentre(8.0f, 2);
    ASSERT_TRUE(scene.UntilReady());
    ASSERT_TRUE(scene.UntilOpen(lift));
    scene.Frame();
    EXPECT_EQ(Text(lift), "2/8") << "the bonus passengers on board take two places";

    // Two bonus passengers and two entries make 4 of 8, so the lift leaves because its countdown
    // ends, not because it is full.
    scene.AddToLift(lift, 2);
    ASSERT_TRUE(scene.FramesUntil([&] { return lift.StateLift == State::Validated; }, 40));
    scene.Frame();
    EXPECT_FALSE(Badge(lift).Shown()) << "the '+N' label takes over while the lift leaves";
    EXPECT_EQ(Shown(lift), 0.0f);
}

} // namespace
} // namespace game_testing
