/*
 * Follows the life of the TemplateGraph singleton: building the object registers it, Init makes
 * its services available, and removing it forgets both. The accessors are static, so what they
 * answer depends on which of these stages the current world has reached. The tests tell the stages
 * apart by the exact message of the logic_error thrown. They also cover a second Init, a second
 * copy of the object and a scene load.
 */
#include "base-kit/Devices/device_manager.h"
#include "engine/core/object.h"
#include "template/coordination/game_coordinator.h"
#include "template/flow/template_graph.h"
#include "tests/template/flow/flow_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate {
namespace {

using testing::FlowWorld;

// The "." path points the graph at its own object, where the market behaviour also sits; the first
// test checks that this very component comes back.
constexpr const char* kGraph = R"({"root": {"name": "Graphs", "components": [
    {"type": "MarketDistributionBehaviour"},
    {"type": "TemplateGraph", "_marketDistributionBehaviour": "."}]}})";

/// The message of the std::logic_error `call` throws, or "" when it throws none.
template <class F>
std::string LogicErrorOf(F&& call) {
    // Only std::logic_error and its subclasses are caught. Another exception type passes through
    // and fails the calling test.
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    // An empty result can't equal either expected message, so a call that wrongly succeeds fails
    // the comparison.
    return "";
}

// Compared letter for letter, so the spelling has to match the thrown text exactly, "instanciated"
// included.
const std::string kNotInstantiated =
    "TemplateGraph not instanciated. The TemplateGraph must be attached to a game object of the "
    "very first scene of the app.";
const std::string kNotReady = "TemplateGraph not ready. You should init the TemplateGraph first.";

TEST(TemplateGraph, AnswersOnlyOnceRegisteredAndInitialised) {
    FlowWorld scene;
    // Get is static, so this needs a start with no instance left registered by an earlier test in
    // the same process.
    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::Get(); }), kNotInstantiated);
    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::GameCoordinator(); }), kNotInstantiated)
        << "every accessor goes through Get";

    scene.Add("graph", kGraph);
    scene.Build("graph");
    EXPECT_TRUE(TemplateGraph::IsRegistered()) << "registration happens when the object is made";
    // Registered but not initialised is a stage of its own: the message changes from "not
    // instanciated" to "not ready".
    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::DeviceManager(); }), kNotReady);
    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::MarketDistributionBehaviour(); }), kNotReady);

    TemplateGraph::Init();
    EXPECT_NE(TemplateGraph::DeviceManager(), nullptr);
    EXPECT_EQ(TemplateGraph::GameCoordinator().GetStatus(),
              GameCoordinatorInitializationStatus::Idle)
        << "the coordinator is only constructed; the level flow initialises it";
    EXPECT_EQ(&TemplateGraph::MarketDistributionBehaviour(),
              scene.Root("Graphs")
                  .GetComponent<Kit::BaseKit::MarketDistributions::MarketDistributionBehaviour>());
}

TEST(TemplateGraph, ASecondInitIsRefusedAndKeepsTheFirstServices) {
    FlowWorld scene;
    scene.Add("graph", kGraph);
    scene.Build("graph");
    TemplateGraph::Init();
    // The addresses are kept so that the checks after the refused Init prove the services are the
    // same objects, not equal replacements.
    const auto* deviceManager = TemplateGraph::DeviceManager().get();
    IGameCoordinator* coordinator = &TemplateGraph::GameCoordinator();

    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::Init(); }), "TemplateGraph already Init");
    EXPECT_EQ(TemplateGraph::DeviceManager().get(), deviceManager);
    EXPECT_EQ(&TemplateGraph::GameCoordinator(), coordinator);
}

TEST(TemplateGraph, InitWithoutARegisteredInstanceFailsAndStaysNotReady) {
    FlowWorld scene;
    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::Init(); }), kNotInstantiated);
    EXPECT_FALSE(TemplateGraph::IsInitDone());
}

TEST(TemplateGraph, SetsTheTargetFrameRateAt60WhenItRegisters) {
    FlowWorld scene;
    EXPECT_EQ(scene.world.GetClock().TargetFrameRate(), -1) << "the platform default before";
    scene.Add("graph", kGraph);
    scene.Build("graph");
    EXPECT_EQ(scene.world.GetClock().TargetFrameRate(), 60) << "before Init";
}

TEST(TemplateGraph, ASecondCopyRemovesItsObjectAndLeavesTheFirstInPlace) {
    FlowWorld scene;
    scene.Add("graph", kGraph);
    pulley::GameObject& first = scene.Build("graph");
    TemplateGraph::Init();
    // Any value other than 60 would do: if the copy set the rate as the first instance did, 30
    // would be overwritten and the check below would show it.
    scene.world.GetClock().SetTargetFrameRate(30);

    // Held through a Ref because the object goes away during the next frame; the Ref then compares
    // equal to null, where a plain reference would dangle.
    const pulley::Ref<pulley::GameObject> copy(scene.Build("graph"));
    // Removal is queued, not immediate, so the copy can still be inspected until the frame has
    // run.
    EXPECT_TRUE(copy->IsRemovalQueued());
    EXPECT_EQ(scene.world.GetClock().TargetFrameRate(), 30)
        << "a destroyed copy does not set the frame rate again";
    scene.Frame();
    EXPECT_EQ(scene.CountNamed("Graphs"), 1u);
    // Get throws until Init is done, so this one call shows both that the first instance is still
    // registered and that it kept its initialised state.
    EXPECT_EQ(&TemplateGraph::Get(), first.GetComponent<TemplateGraph>())
        << "the first instance still answers, initialised";
    EXPECT_EQ(copy, nullptr);
}

TEST(TemplateGraph, SurvivesASceneLoad) {
    FlowWorld scene;
    scene.Add("graph", kGraph);
    scene.Add("other", R"({"root": {"name": "Other"}})");
    pulley::GameObject& graph = scene.Build("graph");
    scene.Build("other");
    // The loader adds nothing, so whatever is left after the frame has survived from the old
    // scene.
    scene.world.RequestSceneLoad("next", [](pulley::World&) {});
    scene.Frame();
    // "Other" is the control: its disappearance proves that the load took place, which gives the
    // graph's survival a meaning.
    EXPECT_EQ(scene.CountNamed("Other"), 0u) << "the rest of the scene went";
    EXPECT_TRUE(graph.GetLifeline()->alive);
    EXPECT_TRUE(TemplateGraph::IsRegistered());
}

TEST(TemplateGraph, ItsRemovalForgetsTheInstanceSoANewOneMustInitAgain) {
    FlowWorld scene;
    scene.Add("graph", kGraph);
    pulley::GameObject& graph = scene.Build("graph");
    TemplateGraph::Init();
    scene.world.Destroy(graph);
    // The frame carries out the destruction; the instance is expected to be forgotten only after
    // it.
    scene.Frame();
    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::Get(); }), kNotInstantiated);
    scene.Build("graph");
    // The first instance had been initialised, so "not ready" here shows that this state did not
    // carry over to its successor.
    EXPECT_EQ(LogicErrorOf([] { TemplateGraph::Get(); }), kNotReady)
        << "a new instance answers only after its own Init";
}

} // namespace
} // namespace Talvo::PrototypeTemplate
