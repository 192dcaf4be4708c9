/*
 * Checks how a crowd figure behaves between launch, lift and pool. The first two tests are plain
 * tables. The others build a level through GameScene, take a figure out of the pool and, where a
 * contact matters, call the trigger hook by hand with a lift's collider, so that the contact comes
 * at a chosen moment. Open has to run first, because the helpers look up lifts and launcher in the
 * running level. Timed tests count frames of an eighth of a second, so 8 frames make 1 s.
 */
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/look_at_constraint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "tests/game/game_scene.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace game_testing {
namespace {

using Talvo::PrototypeTemplate::HapticKind;

// The left side has layer 14 to itself in triple mode and shares the centre's 15 in the other two
// modes. A flight's layer therefore depends on the mode as well as on the side.
TEST(CharacterRules, TheLaneLayerFollowsTheSideAndTheMode) {
    const std::vector<std::tuple<SideToLaunch, InputMode, int>> table = {
        {SideToLaunch::Left, InputMode::Triple, 14},
        {SideToLaunch::Left, InputMode::Single, 15},
        {SideToLaunch::Left, InputMode::Double, 15},
        {SideToLaunch::Center, InputMode::Triple, 15},
        {SideToLaunch::Center, InputMode::Single, 15},
        {SideToLaunch::Right, InputMode::Double, 16},
        {SideToLaunch::Right, InputMode::Triple, 16},
    };
    for (const auto& [side, mode, layer] : table) {
        EXPECT_EQ(Character::LaunchLayer(side, mode), layer)
            << "side " << static_cast<int>(side) << " mode " << static_cast<int>(mode);
    }
}

// The limits belong to the lighter pulse: a load of exactly 0.5 is still soft and 0.51 is medium,
// while 0.8 is still medium and 0.81 is rigid.
TEST(CharacterRules, TheEntryPulseGetsHeavierAsTheLiftFills) {
    const std::vector<std::pair<float, HapticKind>> table = {
        {0.1f, HapticKind::SoftImpact},    {0.5f, HapticKind::SoftImpact},
        {0.51f, HapticKind::MediumImpact}, {0.8f, HapticKind::MediumImpact},
        {0.81f, HapticKind::RigidImpact},  {1.0f, HapticKind::RigidImpact},
    };
    for (const auto& [load, kind] : table) {
        EXPECT_EQ(Character::HapticForLoad(load), kind) << "load " << load;
    }
}

// Holds a scene that has no level until Open is called; Volume, LaunchAt and InPool need that
// level.
class CharacterTest : public ::testing::Test {
protected:
    /// A level with its lifts open; `triple` uses all three.
    void Open(bool triple, int crowd = 14) {
        TestLevel setup;
        setup.crowd = crowd;
        // Triple mode comes from a level step that switches on all three lifts. Otherwise the two
        // outer lifts are disabled and the centre lift, index 1, is left.
        if (triple) {
            setup.steps = {R"({"LiftLeft": true, "LiftCenter": true, "LiftRight": true})"};
        } else {
            setup.lifts[0].enabled = false;
            setup.lifts[2].enabled = false;
        }
        scene.StartWith(setup);
        ASSERT_TRUE(scene.UntilReady());
        // The wait is for the centre lift, which is in use in both setups.
        ASSERT_TRUE(scene.UntilOpen(scene.Lift(1)));
    }
    // The collider that a figure touches on entering a cabin; tests pass it to TriggerEnter in
    // place of a real contact. The lookups are not checked, so the lift template has to keep a
    // Cabin/Volume child with a collider.
    pulley::Collider& Volume(int lift) {
        return *scene.Lift(lift)
                    .GetTransform()
                    .Find("Cabin/Volume")
                    ->GetGameObject()
                    .GetComponent<pulley::Collider>();
    }
    /// A crowd member launched at `lift` as the launcher does it.
    Character& LaunchAt(int lift, SideToLaunch side, InputMode mode) {
        // The figure leaves the pool here, so InPool is false until the game puts it back. Launch
        // picks the layer from side and mode, Target gives the flight its goal, and
        // SetCharacterTarget enters the figure in the lift's targeting list. No frame is run, so
        // the caller decides whether the figure flies on or touches something at once.
        Character& character = scene.TakeFromPool();
        LiftManager& target = scene.Lift(lift);
        character.Launch(side, mode);
        character.Target = target.Target;
        target.SetCharacterTarget(character);
        return character;
    }
    // Compares addresses, so it asks about this very figure and not one that looks the same.
    bool InPool(const Character& character) const {
        for (Character* pooled : scene.Launcher().Pool()) {
            if (pooled == &character) {
                return true;
            }
        }
        return false;
    }

    GameScene scene;
};

TEST_F(CharacterTest, EnteringALiftSetsItUpForTheRide) {
    Open(false);
    Character& character = LaunchAt(1, SideToLaunch::Center, InputMode::Single);
    // The centre side in single mode flies on layer 15; entering the cabin changes it to 8.
    EXPECT_EQ(character.GetGameObject().Layer(), 15);
    EXPECT_FLOAT_EQ(character.GetTransform().Position().y, 0.5f) << "launched at height 0.5";
    pulley::ComponentHooks::TriggerEnter(character, Volume(1));
    EXPECT_TRUE(character.IsInLift());
    EXPECT_FALSE(character.Target);
    EXPECT_EQ(character.GetTransform().Parent(), &Volume(1).GetTransform());
    EXPECT_EQ(character.GetGameObject().Layer(), 8);
    EXPECT_EQ(character.Sphere()->Layer(), 8) << "the sphere goes with it";
    // The sphere is a separate object that must end up 0.2 above the figure's position. The
    // comparison is in world space and allows for rounding, because the figure has just been given
    // a new parent.
    EXPECT_NEAR(glm::length(character.Sphere()->GetTransform().Position() -
                            (character.GetTransform().Position() + pulley::Vector3(0, 0.2f, 0))),
                0.0f, 1e-4f);
    const auto& capsule = *character.GetComponent<pulley::CapsuleCollider>();
    EXPECT_EQ(capsule.Center(), pulley::Vector3(0, 1, 0));
    EXPECT_EQ(capsule.Radius(), 0.4f);
    EXPECT_EQ(capsule.Height(), 2.0f);
    EXPECT_EQ(character.Body()->Mass(), 1.0f);
    EXPECT_FALSE(character.GetTransform()
                     .Find("Figure")
                     ->GetGameObject()
                     .GetComponent<pulley::LookAtConstraint>()
                     ->IsEnabled());
    // Entering moves the figure from the lift's targeting list to its list of riders, so it must
    // not be left in both.
    EXPECT_EQ(scene.Lift(1).CharactersInLift(), std::vector<Character*>{&character});
    EXPECT_TRUE(scene.Lift(1).CharactersTargetingLift().empty());
    EXPECT_EQ(scene.Pulses(pulley::HapticPulseKind::SoftImpact), 1u) << "load 0.1";
}

TEST_F(CharacterTest, EntriesPulseHarderAsTheLiftFills) {
    Open(false);
    for (int i = 0; i < 10; ++i) {
        // No frame runs between the entries, so all ten figures come from the pool as it stood
        // when the level was ready. TakeFromPool throws if it runs dry, so the crowd must not be
        // smaller than the number of entries.
        pulley::ComponentHooks::TriggerEnter(LaunchAt(1, SideToLaunch::Center, InputMode::Single),
                                             Volume(1));
    }
    // Loads 0.1 .. 1.0 of a lift of 10: soft up to 0.5 (five), medium to 0.8 (three), rigid
    // above (two).
    EXPECT_EQ(scene.Pulses(pulley::HapticPulseKind::SoftImpact), 5u);
    EXPECT_EQ(scene.Pulses(pulley::HapticPulseKind::MediumImpact), 3u);
    EXPECT_EQ(scene.Pulses(pulley::HapticPulseKind::RigidImpact), 2u);
}

TEST_F(CharacterTest, ALaunchAtTheLeftLiftThatTouchesTheCentreLiftGoesHomeOnItsOwn) {
    Open(true);
    Character& character = LaunchAt(0, SideToLaunch::Left, InputMode::Triple);
    // The flight was meant for the left side, and in triple mode the centre lift does not accept
    // it.
    pulley::ComponentHooks::TriggerEnter(character, Volume(1));
    EXPECT_FALSE(character.IsInLift());
    EXPECT_TRUE(character.IsGoingHome());
    EXPECT_FALSE(InPool(character)) << "not re-added";
    EXPECT_EQ(scene.Lift(0).CharactersTargetingLift(), std::vector<Character*>{&character})
        << "still listed by the left lift";
    EXPECT_TRUE(scene.Lift(1).CharactersInLift().empty());
    // It has to walk back first, and 80 frames allow 10 s for that. This differs from a flight
    // that times out, which is in the pool again at once.
    ASSERT_TRUE(scene.FramesUntil([&] { return InPool(character); }, 80))
        << "it rejoins the pool on reaching home";
    EXPECT_EQ(character.GetGameObject().Layer(), 0);
    EXPECT_FALSE(character.IsGoingHome());
}

TEST_F(CharacterTest, ReachingHomeOrALiftFreesThePositionAndKeepsTheFigureUpright) {
    // "All constraints" go except the rotation locks the template authors: without them a
    // figure back in the pushing crowd, or in a cabin, tips over and lies in the queue.
    using pulley::RigidbodyConstraints;
    // The mask keeps the rotation bits and drops the position bits, so the two kinds of constraint
    // can be checked apart.
    const auto rotationLocks = [](const Character& c) {
        return c.Body()->Constraints() & RigidbodyConstraints::FreezeRotation;
    };
    const auto positionFreezes = [](const Character& c) {
        return c.Body()->Constraints() & RigidbodyConstraints::FreezePosition;
    };
    Open(true);
    Character& home = LaunchAt(0, SideToLaunch::Left, InputMode::Triple);
    // Read from the figure after its launch, as the value that must still be there at home. The
    // check that it is not None keeps the later comparison from passing on a figure with no locks
    // at all.
    const RigidbodyConstraints authored = rotationLocks(home);
    ASSERT_NE(authored, RigidbodyConstraints::None) << "the shipped figure is authored upright";
    pulley::ComponentHooks::TriggerEnter(home, Volume(1)); // the wrong lift: home it goes
    ASSERT_TRUE(scene.FramesUntil([&] { return InPool(home); }, 80));
    EXPECT_EQ(positionFreezes(home), RigidbodyConstraints::None);
    EXPECT_EQ(rotationLocks(home), authored);

    // The second way out of a flight: this figure enters the lift it was launched at. Its locks
    // are compared with those of the first figure, since both come from the same template.
    Character& rider = LaunchAt(1, SideToLaunch::Center, InputMode::Triple);
    pulley::ComponentHooks::TriggerEnter(rider, Volume(1));
    ASSERT_TRUE(rider.IsInLift());
    EXPECT_EQ(positionFreezes(rider), RigidbodyConstraints::None);
    EXPECT_EQ(rotationLocks(rider), authored);
}

TEST_F(CharacterTest, AFlightLongerThanTwoSecondsGoesHomeAndRejoinsAtOnce) {
    Open(false);
    Character& character = scene.TakeFromPool();
    // Launched without LaunchAt, because that would aim it at a lift and enter it in the lift's
    // list.
    character.Launch(SideToLaunch::Center, InputMode::Single);
    // A goal no volume covers: the barrier, which flights pass.
    character.Target = scene.Launcher().GetTransform().Find("Barrier");
    // 16 frames of 0.125 s make exactly 2.0 s, and the limit has to be exceeded, so the flight
    // ends in the 17th frame, at 2.125 s.
    scene.Frames(16); // 2.0 s: not beyond 2 s yet
    EXPECT_TRUE(character.IsFlying());
    scene.Frame();
    EXPECT_FALSE(character.IsFlying());
    EXPECT_TRUE(character.IsGoingHome());
    EXPECT_TRUE(InPool(character)) << "re-added at once";
}

TEST_F(CharacterTest, AWalkerTouchingItsOwnSidesLiftIsAddedAndWalksOn) {
    Open(false);
    Character& character = scene.TakeFromPool();
    // The figure was never launched, so its side is set by hand to match the centre lift; the
    // entry rule compares the two.
    character.Side = SideToLaunch::Center;
    character.ReturnHome(false, false);
    pulley::ComponentHooks::TriggerEnter(character, Volume(1));
    EXPECT_TRUE(character.IsInLift()) << "the rule does not look at going home";
    EXPECT_TRUE(character.IsGoingHome());
    // One figure weighs 1, and the weight must be the same after the next frame although the
    // figure walks on.
    EXPECT_FLOAT_EQ(scene.Lift(1).Weight(), 1.0f);
    scene.Frame();
    EXPECT_EQ(character.GetGameObject().Layer(), 7) << "back on the walking layer";
    EXPECT_FLOAT_EQ(scene.Lift(1).Weight(), 1.0f) << "its weight stays";
}

TEST_F(CharacterTest, AClosedLiftTurnsAFlightBack) {
    Open(true);
    LiftManager& left = scene.Lift(0);
    Character& character = LaunchAt(0, SideToLaunch::Left, InputMode::Triple);
    pulley::Transform* closed = left.GetTransform().Find("Closed");
    // The contact is raised directly on the collider of the Closed child, so the test need not
    // close the lift first.
    pulley::ComponentHooks::TriggerEnter(character,
                                         *closed->GetGameObject().GetComponent<pulley::Collider>());
    EXPECT_FALSE(character.Target);
    EXPECT_TRUE(character.IsGoingHome());
    // Unlike a flight that touches the wrong lift, which stays in its own lift's targeting list,
    // this one is taken out.
    EXPECT_TRUE(left.CharactersTargetingLift().empty()) << "the lift forgets it";
    EXPECT_EQ(character.Body()->Velocity(), pulley::Vector3(0.0f));
    EXPECT_FALSE(InPool(character));
}

TEST_F(CharacterTest, BumpedCharactersShrinkAfterOneSecond) {
    Open(false);
    Character& character = scene.TakeFromPool();
    character.BumpUp();
    // After the wait the scale is 1 - t, with t growing by 0.125 a frame. The first shrinking
    // frame gives 0.875, and six more give t = 0.875 and scale 0.125. These are exact binary
    // fractions, so no rounding builds up on the way.
    const auto scale = [&] { return character.GetTransform().LocalScale().x; };
    scene.Frames(8); // the 1 s wait ends: scale 1 - 0
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    scene.Frame();
    EXPECT_FLOAT_EQ(scale(), 0.875f) << "t = 0.125";
    scene.Frames(6);
    EXPECT_FLOAT_EQ(scale(), 0.125f) << "t = 0.875";
    // Four more frames pass t = 1 without changing the scale, so it never becomes zero or
    // negative.
    scene.Frames(4);
    EXPECT_FLOAT_EQ(scale(), 0.125f) << "stopped at t = 1, the last scale just above 0";
}

TEST_F(CharacterTest, ClothesColoursSpreadAroundTheSpawnOrder) {
    Open(false);
    Character& character = scene.TakeFromPool();
    // The sequence has to be off for the random spread to apply, as the last part of the test
    // shows.
    character.SequenceCrowd = false;
    character.RandomizeCrowd = true;
    character.RandomizeVariance = 0.4f;
    // The value is drawn at random, so the range is checked over 40 draws at both ends of the
    // spawn order. With a variance of 0.4 the shift is -0.4 at 0 and 0.4 at 1, which keeps the
    // result within 0 to 1. The slack of 1e-6 covers float rounding.
    for (int i = 0; i < 40; ++i) {
        character.SetColors(0.0f);
        EXPECT_GE(character.TopColorParameter(), 0.0f);
        EXPECT_LE(character.TopColorParameter(), 0.2f + 1e-6f) << "-0.4 + [0.4, 0.6]";
        character.SetColors(1.0f);
        EXPECT_GE(character.TopColorParameter(), 0.8f - 1e-6f) << "0.4 + [0.4, 0.6]";
        EXPECT_LE(character.TopColorParameter(), 1.0f + 1e-6f);
    }
    character.SequenceCrowd = true;
    // RandomizeCrowd is still on here, and yet the value must come through unchanged, hence the
    // exact comparison.
    character.SetColors(0.37f);
    EXPECT_EQ(character.TopColorParameter(), 0.37f) << "the sequence wins";
    // Exactly one top is worn, and at most one hair style.
    int tops = 0;
    for (const auto& top : character.Tops) {
        tops += top->ActiveSelf() ? 1 : 0;
    }
    int hairs = 0;
    for (const auto& hair : character.Hairs) {
        hairs += hair->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(tops, 1);
    EXPECT_LE(hairs, 1);
    EXPECT_TRUE(character.TopBlock().HasColor("_BaseColor"));
}

TEST_F(CharacterTest, WithoutHairsNothingIsSwitchedOn) {
    // The style is drawn from 0 to the number of hairs inclusive, the number itself meaning bald.
    // With no hairs listed every draw is bald: the authored hair objects, now outside the list,
    // stay off. With some listed, each style and baldness all come up, one style at a time,
    // and the one worn carries the hair colour.
    Open(false);
    Character& character = scene.TakeFromPool();
    const std::vector<pulley::Ref<pulley::GameObject>> authored = character.Hairs;
    ASSERT_EQ(authored.size(), 3u) << "the shipped character has three styles";
    // The lists tried hold none, one and all three of the styles, always taken from the front of
    // the authored list.
    for (const std::size_t listed : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(std::to_string(listed) + " hairs listed");
        character.Hairs.assign(authored.begin(),
                               authored.begin() + static_cast<std::ptrdiff_t>(listed));
        // Clears what the pass before or the template left switched on. A style outside the
        // shortened list might otherwise stay on and be taken for a draw.
        for (const auto& hair : authored) {
            hair->SetActive(false);
        }
        // One counter for each listed style and one more for bald: with 3 listed there are 4, and
        // index 3 is bald.
        std::vector<int> drawn(listed + 1, 0); // the last counts bald draws
        // With at most four outcomes, 100 even draws miss a given one with a chance of about 3 in
        // 10^13, so the check for missing outcomes does not fail by bad luck.
        for (int i = 0; i < 100; ++i) {
            character.SetColors(0.5f);
            std::vector<std::size_t> worn;
            // Looks at all the authored styles and not just the listed ones, so that a style
            // switched on from outside the list is noticed.
            for (std::size_t h = 0; h < authored.size(); ++h) {
                if (authored[h]->ActiveSelf()) {
                    worn.push_back(h);
                }
            }
            ASSERT_LE(worn.size(), 1u) << "at most one style at a time";
            if (worn.empty()) {
                ++drawn[listed];
                continue;
            }
            ASSERT_LT(worn[0], listed) << "only a listed hair is switched on";
            ++drawn[worn[0]];
            const pulley::Renderer& renderer =
                *authored[worn[0]]->GetComponentInChildren<pulley::Renderer>(true);
            EXPECT_EQ(renderer.PropertyBlock(), character.HairBlock());
        }
        // Runs up to and including listed, because the last counter is the one for bald.
        for (std::size_t k = 0; k <= listed; ++k) {
            EXPECT_GT(drawn[k], 0)
                << (k == listed ? "bald" : "style " + std::to_string(k)) << " never drawn";
        }
    }
}

} // namespace
} // namespace game_testing
