// The physics components as content authors them.
#include "engine/core/component_registry.h"
#include "engine/core/content_error.h"
#include "engine/core/content_library.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/physics/look_at_constraint.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rope.h"
#include "tests/engine/physics/physics_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace pulley {
namespace {

using testing::PhysicsFixture;

// One object tree that holds all seven component types. Freeze lists give one flag per axis in X,
// Y, Z order, and the rope and the constraint refer to other objects of the same tree by name. The
// rope names no setting for the attachment of its start, so that one shows the default.
const char* const kStage = R"({"root": {
  "name": "Stage",
  "components": [{"type": "PhysicsSettings", "gravity": [0, -5, 0],
                  "ignoredLayerPairs": [[14, 20], [7, 8]]}],
  "children": [
    {"name": "Runner", "layer": 14, "position": [0, 3, 0],
     "components": [
       {"type": "Rigidbody", "mass": 2, "drag": 0.5, "angularDrag": 0.1, "useGravity": false,
        "isKinematic": true, "freezePosition": [false, true, false],
        "freezeRotation": [true, true, true]},
       {"type": "CapsuleCollider", "radius": 0.25, "height": 1, "direction": 2,
        "center": [0, 0.5, 0], "isTrigger": true}]},
    {"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 2, 3]}]},
    {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.75}]},
    {"name": "Rope", "components": [{"type": "Rope", "start": "Crate", "end": "Ball",
                                      "segments": 4, "mass": 3, "stiffness": 0.5,
                                      "length": 2, "attachEnd": false}]},
    {"name": "Eye", "components": [{"type": "LookAtConstraint", "target": "Ball",
                                     "up": [0, 0, 1], "weight": 0.25,
                                     "rotationOffset": [0, 90, 0]}]}
  ]}})";

// Holds the registry and the library that content needs before it can be built. The physics types
// are registered in the constructor, before any text is compiled, because the compiler has to find
// each type by its name.
class Stage {
public:
    Stage() { RegisterPhysicsComponents(_registry); }

    // The order is fixed: the source is added, then compiled, and only then can the template be
    // fetched and copied into the world.
    GameObject& Copy(World& world, const std::string& text) {
        _library.AddSource(Template::Kind::Object, "stage", "templates/stage.json", text);
        _library.CompileAll();
        return Instantiate(world, _library.Get("stage"));
    }

    // Stops before anything is instantiated, so an error thrown here comes from loading and not
    // from making a copy.
    void Compile(const std::string& text) {
        _library.AddSource(Template::Kind::Object, "bad", "templates/bad.json", text);
        _library.CompileAll();
    }

private:
    // The library is constructed with this registry, so the registry is declared first. Members
    // are built in order of declaration and destroyed in reverse, which keeps it alive for as long
    // as the library.
    ComponentRegistry _registry;
    ContentLibrary _library{_registry};
};

TEST(PhysicsComponents, RegistersEveryTypeUnderItsPlainName) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
                             "Rope", "LookAtConstraint", "PhysicsSettings"}) {
        // The name is added to the failure message, since the loop would otherwise not show which
        // type is absent.
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }
}

TEST(PhysicsComponents, ContentAuthorsEveryField) {
    PhysicsFixture scene;
    Stage stage;
    GameObject& root = stage.Copy(scene.world, kStage);
    Transform& t = root.GetTransform();

    // No frame has run yet, so the settings reach the server while the template is being copied.
    EXPECT_EQ(scene.physics.Gravity(), Vector3(0.0f, -5.0f, 0.0f));
    // The content lists this pair as 14, 20. Asking the other way round shows that it applies in
    // both directions.
    EXPECT_FALSE(scene.physics.LayersCollide(20, 14));
    EXPECT_FALSE(scene.physics.LayersCollide(7, 8));
    EXPECT_TRUE(scene.physics.LayersCollide(7, 14));

    GameObject& runner = t.Find("Runner")->GetGameObject();
    const Rigidbody& body = *runner.GetComponent<Rigidbody>();
    EXPECT_EQ(body.Mass(), 2.0f);
    EXPECT_EQ(body.Drag(), 0.5f);
    EXPECT_EQ(body.AngularDrag(), 0.1f);
    EXPECT_FALSE(body.UseGravity());
    EXPECT_TRUE(body.IsKinematic());
    // The position list [false, true, false] gives the Y flag alone, and three true values for
    // rotation add up to the combined rotation flag.
    EXPECT_EQ(body.Constraints(),
              RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    const CapsuleCollider& capsule = *runner.GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule.Radius(), 0.25f);
    EXPECT_EQ(capsule.Height(), 1.0f);
    EXPECT_EQ(capsule.Direction(), 2);
    EXPECT_EQ(capsule.Center(), Vector3(0.0f, 0.5f, 0.0f));
    EXPECT_TRUE(capsule.IsTrigger());

    EXPECT_EQ(t.Find("Crate")->GetGameObject().GetComponent<BoxCollider>()->Size(),
              Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(t.Find("Ball")->GetGameObject().GetComponent<SphereCollider>()->Radius(), 0.75f);

    const Rope& rope = *t.Find("Rope")->GetGameObject().GetComponent<Rope>();
    // Names in the text have become links to the Transforms of this very copy, so the pointers can
    // be compared directly.
    EXPECT_EQ(rope.StartAnchor().Get(), t.Find("Crate"));
    EXPECT_EQ(rope.EndAnchor().Get(), t.Find("Ball"));
    EXPECT_EQ(rope.Segments(), 4);
    EXPECT_EQ(rope.Mass(), 3.0f);
    EXPECT_EQ(rope.Stiffness(), 0.5f);
    EXPECT_EQ(rope.Length(), 2.0f);
    EXPECT_TRUE(rope.IsAttached(RopeEnd::Start));
    EXPECT_FALSE(rope.IsAttached(RopeEnd::End));

    const LookAtConstraint& look = *t.Find("Eye")->GetGameObject().GetComponent<LookAtConstraint>();
    EXPECT_EQ(look.Target().Get(), t.Find("Ball"));
    EXPECT_EQ(look.Up(), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(look.Weight(), 0.25f);
    EXPECT_EQ(look.RotationOffset(), Vector3(0.0f, 90.0f, 0.0f));

    scene.step.Frames(3);
    // Four segments have five points, one at each end and three between them. They are read after
    // some frames so that the rope has been simulated.
    EXPECT_EQ(rope.Points().size(), 5u);
}

// A Rigidbody has no field called weight. An unknown field is an error when the content is loaded
// and is not skipped silently.
TEST(PhysicsComponents, BadContentStopsLoading) {
    Stage stage;
    EXPECT_THROW(stage.Compile(R"({"root": {"components": [{"type": "Rigidbody", "weight": 2}]}})"),
                 ContentError);
}

// A mass of -1 is well-formed content, so it compiles and the copy is made. The value is refused
// when it is applied, which is reported in the log and not thrown.
TEST(PhysicsComponents, UnusableAuthoredValuesKeepTheComponentOutOfTheSimulation) {
    // The capture is created first so that it is already listening when the copy below logs its
    // error.
    ScopedLogCapture log;
    PhysicsFixture scene;
    Stage stage;
    GameObject& root = stage.Copy(scene.world, R"({"root": {"name": "Heavy", "position": [0, 5, 0],
        "components": [{"type": "Rigidbody", "mass": -1}, {"type": "SphereCollider"}]}})");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "mass must be finite and above 0 kg"));
    scene.step.Frames(3);
    // The height is compared exactly. Three steps of gravity on a simulated body would already
    // have moved it below 5.
    EXPECT_EQ(root.GetTransform().Position().y, 5.0f);
}

} // namespace
} // namespace pulley
