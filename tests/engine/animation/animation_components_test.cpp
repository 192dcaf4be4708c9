#include "engine/animation/animation_components.h"
#include "engine/animation/animation_server.h"
#include "engine/animation/animator.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "tests/engine/animation/animation_test_support.h"
#include "tests/support/stepper.h"

#include <gtest/gtest.h>

namespace pulley {
namespace {

TEST(AnimationComponents, AnAuthoredAnimatorPlaysItsClipsFromContent) {
    // A lift template whose animator is written in content: "Down" holds the height at -1;
    // "GoUp" enters "Up", whose height curve rises from -1 at 0 s to 0 at 2 s in a straight line
    // (tangents 0.5 per second at both keys), so 0.5 s in it reads -0.75. Its door child's
    // x scale opens 0 -> 1 over 0.5 s.
    ComponentRegistry registry;
    RegisterAnimationComponents(registry);
    registry.Register<testing::Lift>("Lift");
    ASSERT_NE(registry.Find("Animator"), nullptr);
    ContentLibrary library(registry);
    library.AddSource(Template::Kind::Object, "lift", "templates/lift.json", R"({"root": {
        "name": "Lift",
        "components": [
            {"type": "Lift"},
            {"type": "Animator", "_controller": {
                "triggers": ["GoUp"],
                "defaultState": "Down",
                "states": [
                    {"name": "Up", "clip": {"curves": [
                        {"component": "Lift", "property": "_liftHeight",
                         "curve": [[0, -1, 0.5, 0.5], [2, 0, 0.5, 0.5]]},
                        {"path": "Door", "component": "Transform", "property": "localScale.x",
                         "curve": [[0, 0, 2, 2], [0.5, 1, 2, 2]]}]}},
                    {"name": "Down", "clip": {"curves": [
                        {"component": "Lift", "property": "_liftHeight", "curve": [[0, -1]]}]},
                     "transitions": [{"to": "Up", "trigger": "GoUp"}]}]}}],
        "children": [{"name": "Door"}]}})");
    library.CompileAll();

    World world;
    world.EmplaceServer<AnimationServer>(world);
    ::pulley::testing::Stepper step(world, 0.25);
    GameObject& lift = Instantiate(world, library.Get("lift"));
    auto& animator = *lift.GetComponent<Animator>();
    auto& values = *lift.GetComponent<testing::Lift>();
    EXPECT_EQ(animator.CurrentStateName(), "Down");
    step.Frame();
    EXPECT_FLOAT_EQ(values._liftHeight, -1.0f);
    animator.SetTrigger("GoUp");
    step.Frames(3); // Up at 0, 0.25, 0.5 s
    EXPECT_NEAR(values._liftHeight, -0.75f, 1e-6f);
    EXPECT_NEAR(lift.GetTransform().Find("Door")->LocalScale().x, 1.0f, 1e-6f);
}

} // namespace
} // namespace pulley
