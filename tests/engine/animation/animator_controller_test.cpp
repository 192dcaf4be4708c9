/*
 * Checks AnimatorController by itself and as authored content. The Validate and lookup tests start
 * from the shared LiftController, change a copy of it and read the exception text or the index
 * that comes back. The content test goes through JSON instead: CompileError wraps a component in a
 * template, a ContentLibrary compiles it, and the ContentError must tell the file, the field and
 * the fault. No world is built and no state is played.
 */
#include "engine/animation/animation_components.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "tests/engine/animation/animation_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace pulley {
namespace {

using ::testing::HasSubstr;

// One row of the fault table: spoil edits a valid controller, and message is a fragment the thrown
// text must contain.
struct FaultCase {
    const char* name;
    std::function<void(AnimatorController&)> spoil;
    const char* message;
};

TEST(AnimatorController, ValidateNamesTheFirstFault) {
    // Renaming states[1] to 'Fall' also leaves defaultState naming no state, yet the duplicate is
    // what must be reported: names are checked before the default.
    const FaultCase cases[] = {
        {"duplicate state", [](AnimatorController& c) { c.states[1].name = "Fall"; },
         "state 'Fall' is declared twice"},
        {"empty state name", [](AnimatorController& c) { c.states[0].name = ""; }, "empty name"},
        {"duplicate trigger", [](AnimatorController& c) { c.triggers.push_back("GoUp"); },
         "trigger 'GoUp' is declared twice"},
        {"unknown default", [](AnimatorController& c) { c.defaultState = "Gone"; },
         "default state 'Gone'"},
        {"unknown target", [](AnimatorController& c) { c.states[1].transitions[0].to = "Roof"; },
         "unknown state 'Roof'"},
        {"undeclared trigger",
         [](AnimatorController& c) { c.anyStateTransitions[0].trigger = "Crash"; },
         "undeclared trigger 'Crash'"},
        {"no condition", [](AnimatorController& c) { c.states[1].transitions[0].trigger.clear(); },
         "neither a trigger nor an exit time"},
        {"negative exit time",
         [](AnimatorController& c) {
             // The trigger stays set here, so the range of an exit time is checked even when a
             // trigger is there too.
             c.states[1].transitions[0].hasExitTime = true;
             c.states[1].transitions[0].exitTime = -1.0f;
         },
         "exit time"},
        {"negative speed", [](AnimatorController& c) { c.states[2].speed = -1.0f; }, "speed"},
        {"infinite length",
         [](AnimatorController& c) {
             // Infinity is positive, so a check for a length below zero would not catch it.
             c.states[2].clip.lengthSeconds = std::numeric_limits<float>::infinity();
         },
         "clip length"},
        {"no property", [](AnimatorController& c) { c.states[2].clip.curves[0].property = ""; },
         "no component or no property"},
        {"bad transform property",
         [](AnimatorController& c) {
             // Transform takes names such as localPosition.x; position.x is refused by Validate
             // already, before a clip is bound to an object.
             c.states[2].clip.curves[0].component = "Transform";
             c.states[2].clip.curves[0].property = "position.x";
         },
         "Transform has no animated property 'position.x'"},
    };
    // The unspoiled controller has to pass, or the cases below could fail for a fault they did not
    // make.
    EXPECT_NO_THROW(testing::LiftController().Validate());
    EXPECT_NO_THROW(AnimatorController().Validate()); // no states: an idle animator
    for (const FaultCase& c : cases) {
        // A new copy for each case keeps one case's damage out of the next.
        AnimatorController controller = testing::LiftController();
        c.spoil(controller);
        try {
            controller.Validate();
            // Reached when Validate did not throw; the failure is recorded and the remaining cases
            // still run.
            ADD_FAILURE() << c.name << ": expected a fault";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.name;
        }
    }
}

TEST(AnimatorController, LooksUpStatesTriggersAndTheDefault) {
    const AnimatorController controller = testing::LiftController();
    EXPECT_EQ(controller.StateIndex("Arrive"), 2);
    // An unknown name gives -1 and no exception, so the index needs a check before it is used.
    EXPECT_EQ(controller.StateIndex("Nowhere"), -1);
    EXPECT_EQ(controller.TriggerIndex("FallDown"), 2);
    EXPECT_EQ(controller.DefaultStateIndex(), 1);
    AnimatorController firstIsDefault = controller;
    // An empty default means the first state: the index goes from 1 to 0.
    firstIsDefault.defaultState.clear();
    EXPECT_EQ(firstIsDefault.DefaultStateIndex(), 0);
}

/// Compiles a template whose root has `components`; returns the ContentError, if any.
std::optional<ContentError> CompileError(const std::string& components) {
    ComponentRegistry registry;
    RegisterAnimationComponents(registry);
    registry.Register<testing::Lift>("Lift");
    ContentLibrary library(registry);
    library.AddSource(Template::Kind::Object, "lift", "templates/lift.json",
                      R"({"root": {"name": "Lift", "components": [)" + components + "]}}");
    try {
        library.CompileAll();
    } catch (const ContentError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(AnimatorController, BadContentStopsLoadingWithTheFieldAndTheFault) {
    // GoUp is declared, so the missing state 'Up' is the only fault.
    const auto unknownTarget = CompileError(R"({"type": "Animator", "_controller": {
        "triggers": ["GoUp"],
        "states": [{"name": "Parked", "transitions": [{"to": "Up", "trigger": "GoUp"}]}]}})");
    ASSERT_TRUE(unknownTarget.has_value());
    EXPECT_THAT(unknownTarget->what(), HasSubstr("templates/lift.json"));
    EXPECT_THAT(unknownTarget->what(), HasSubstr("_controller"));
    EXPECT_THAT(unknownTarget->what(), HasSubstr("unknown state 'Up'"));

    const auto unknownField =
        CompileError(R"({"type": "Animator", "_controller": {"layers": []}})");
    ASSERT_TRUE(unknownField.has_value());
    EXPECT_THAT(unknownField->what(), HasSubstr("unknown field 'layers'"));

    const auto badCurve = CompileError(R"({"type": "Animator", "_controller": {
        "states": [{"name": "A", "clip": {"curves": [
            {"component": "Lift", "property": "_liftHeight", "curve": "steep"}]}}]}})");
    ASSERT_TRUE(badCurve.has_value());
    EXPECT_THAT(badCurve->what(), HasSubstr("curve"));

    EXPECT_FALSE(CompileError(R"({"type": "Animator"})").has_value());
}

} // namespace
} // namespace pulley
