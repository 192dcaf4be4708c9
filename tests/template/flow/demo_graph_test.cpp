/*
 * Checks the static `DemoGraph` through the states it can be in: no instance, registered but not
 * initialised, initialised, and removed again. Building the scene registers the instance;
 * `TemplateGraph::Init` and then `DemoGraph::Init` must follow, in that order, before the
 * accessors hand out services. The accessors are static and so shared by the whole process, which
 * is why each test builds a world of its own and why removal has to clear the instance. Refusals
 * are compared by their full message.
 */
#include "engine/core/object.h"
#include "engine/device/device_server.h"
#include "template/flow/demo_graph.h"
#include "template/flow/template_graph.h"
#include "template/progress/currency.h"
#include "template/progress/data_manager.h"
#include "template/progress/haptic_manager.h"
#include "template/progress/level.h"
#include "tests/template/flow/flow_world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate::Demo {
namespace {

using testing::FlowWorld;

// The `DemoGraph` entry names none of its managers. The services can still be built, but asking
// for a scene manager fails, which the last test relies on.
constexpr const char* kGraphs = R"({"root": {"name": "Graphs", "components": [
    {"type": "MarketDistributionBehaviour"},
    {"type": "TemplateGraph", "_marketDistributionBehaviour": "."},
    {"type": "DemoGraph"}]}})";

// Returns the message of a `std::logic_error`, or of a class derived from it, and an empty string
// when the call succeeds. Any other exception passes through and fails the test.
template <class F>
std::string LogicErrorOf(F&& call) {
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

// Compared as a whole, so the text must match the thrown message letter for letter, spelling
// included.
const std::string kNotInstantiated = "DemoGraph not instanciated. The DemoGraph must be attached "
                                     "to a game object of the very first scene of the app.";
const std::string kNotReady = "DemoGraph not ready. You should init the DemoGraph first.";

TEST(DemoGraph, EveryAccessorThrowsTheTwoMessagesBeforeItAnswers) {
    FlowWorld scene;
    // The world exists but holds no graph yet, so the missing instance is reported before any
    // question of initialisation.
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Level(); }), kNotInstantiated);
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::DemoFlowManager(); }), kNotInstantiated);
    scene.Add("graphs", kGraphs);
    scene.Build("graphs");
    // Registered, not initialised: each accessor reports the second message.
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Level(); }), kNotReady);
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Currency(); }), kNotReady);
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::HapticManager(); }), kNotReady);
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::ProtoDataManager(); }), kNotReady);
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::DemoUIManager(); }), kNotReady);
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::DemoPoolManager(); }), kNotReady);
}

TEST(DemoGraph, InitBeforeTheTemplateGraphFailsWithItsMessageAndBuildsNothing) {
    FlowWorld scene;
    scene.Add("graphs", kGraphs);
    scene.Build("graphs");
    // The scene is built but `TemplateGraph::Init` is left out on purpose. The refusal must come
    // before any service is made, so the flag stays unset and no haptics file appears.
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Init(); }),
              "TemplateGraph not ready. You should init the TemplateGraph first.");
    EXPECT_FALSE(DemoGraph::IsInitDone());
    EXPECT_FALSE(scene.DataFile("haptics_data.data")) << "haptics were not built";
}

TEST(DemoGraph, ItsRemovalForgetsTheInstanceSoANewOneMustInitAgain) {
    // The flag is never cleared while the instance lives; once it is gone, a graph registered
    // later (a new world in the same process) has none of the old services to answer with.
    FlowWorld scene;
    scene.Add("graphs", kGraphs);
    pulley::GameObject& graphs = scene.Build("graphs");
    TemplateGraph::Init();
    DemoGraph::Init();
    scene.world.Destroy(graphs);
    // `Destroy` only queues the removal; this frame carries it out.
    scene.Frame();
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Level(); }), kNotInstantiated);
    scene.Build("graphs");
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Level(); }), kNotReady)
        << "a new instance answers only after its own Init";
}

TEST(DemoGraph, InitBuildsTheServicesOnTheSaveStore) {
    FlowWorld scene;
    // A level saved by an earlier run: 7 levels done, 12 units of currency.
    scene.PutDataFile("proto_demo_data.data",
                      R"({"Level_demo_level_level":7,"Currency_demo_currency_value":12})");
    scene.Add("graphs", kGraphs);
    scene.Build("graphs");
    TemplateGraph::Init();
    DemoGraph::Init();

    EXPECT_EQ(DemoGraph::Level().LevelName(), "demo_level");
    EXPECT_EQ(DemoGraph::Level().Level(), 7) << "the store read its file when it was made";
    EXPECT_EQ(DemoGraph::Currency().CurrencyName(), "demo_currency");
    EXPECT_TRUE(DemoGraph::ProtoDataManager().HasData("Level_demo_level_level"));

    // Haptics: on, no minimum delay between two pulses of a kind.
    auto& recorder = scene.world.GetServer<pulley::DeviceServer>().Haptics();
    // Both pulses are asked for without a frame between them, so any minimum delay would drop the
    // second and leave a count of 1.
    DemoGraph::HapticManager().Haptic(HapticKind::MediumImpact);
    DemoGraph::HapticManager().Haptic(HapticKind::MediumImpact);
    EXPECT_EQ(recorder.PulseCount(pulley::HapticPulseKind::MediumImpact), 2u);

    DemoGraph::Level().LevelUp();
    // Saves after the level up, so the file must hold 7 + 1 = 8.
    DemoGraph::ProtoDataManager().SaveData();
    const auto saved = scene.DataFile("proto_demo_data.data");
    ASSERT_TRUE(saved);
    // Searches the raw text, so it also depends on the store writing no space after the colon.
    EXPECT_NE(saved->find("\"Level_demo_level_level\":8"), std::string::npos) << *saved;
}

TEST(DemoGraph, ASecondInitIsRefusedAndKeepsTheFirstServices) {
    FlowWorld scene;
    scene.Add("graphs", kGraphs);
    scene.Build("graphs");
    TemplateGraph::Init();
    DemoGraph::Init();
    // The address is kept to show that the refused call did not replace the service with a new one
    // of equal value.
    ILevel* level = &DemoGraph::Level();
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Init(); }), "DemoGraph already Init");
    EXPECT_EQ(&DemoGraph::Level(), level);
}

TEST(DemoGraph, ASecondCopyRemovesItselfAndSetsNoFrameRate) {
    FlowWorld scene;
    scene.Add("demo_graph", R"({"root": {"name": "Game", "components": [{"type": "DemoGraph"}]}})");
    pulley::GameObject& first = scene.Build("demo_graph");
    EXPECT_EQ(scene.world.GetClock().TargetFrameRate(), -1) << "only the template graph sets it";
    // Held as a `Ref` because the frame below destroys the object, and a `Ref` then compares equal
    // to null.
    const pulley::Ref<pulley::GameObject> copy(scene.Build("demo_graph"));
    scene.Frame();
    EXPECT_EQ(copy, nullptr) << "the copy's object was removed";
    EXPECT_TRUE(first.GetLifeline()->alive);
    EXPECT_TRUE(first.SurvivesSceneLoad());
    // The message must be the one about readiness: the copy's removal must not clear the
    // registration of the first instance, which would give the message about a missing one.
    EXPECT_EQ(LogicErrorOf([] { DemoGraph::Level(); }), kNotReady) << "still the first, registered";
}

TEST(DemoGraph, AManagerTheSceneLeftEmptyIsAMissingReference) {
    FlowWorld scene;
    scene.Add("graphs", kGraphs);
    scene.Build("graphs");
    TemplateGraph::Init();
    DemoGraph::Init();
    // Both graphs are initialised, so the two earlier refusals no longer apply and the empty scene
    // reference is reported with an error type of its own.
    EXPECT_THROW(DemoGraph::DemoGameManager(), pulley::MissingReferenceError);
}

} // namespace
} // namespace Talvo::PrototypeTemplate::Demo
