/*
 * Checks that the render components can be authored in JSON templates by name and field. Text goes
 * into a ContentLibrary, is compiled against a ComponentRegistry filled by
 * RegisterRenderComponents, and is then instantiated in a stage world. Bad fields fail at the
 * compile step with the field's path, while a material id is looked up later, when its renderer
 * wakes. The fixture holds stage, registry and library for tests that build objects; CompileError
 * uses its own pair and never creates an object.
 */
#include "engine/core/component_registry.h"
#include "engine/core/content_error.h"
#include "engine/core/content_library.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "engine/render/camera_brain.h"
#include "engine/render/camera_noise.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/virtual_camera.h"
#include "tests/engine/render/render_test_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace pulley {
namespace {

// A lift-like template authored with every render component.
constexpr const char* kLift = R"({"root": {
  "name": "Lift",
  "components": [{"type": "CameraBrain", "_defaultBlendSeconds": 0.75,
                  "_customBlends": [{"from": "Crowd", "seconds": 0.25}]},
                 {"type": "Camera", "_fieldOfView": 40, "_clearFlags": "Depth", "_depth": 2,
                  "_cullingMask": 255, "_backgroundColor": "#000000"}],
  "children": [
    {"name": "Cabin", "components": [{"type": "SkinnedMeshRenderer", "_material": "cabin",
        "_mesh": "Capsule", "_sortingOrder": 3,
        "_blendShapes": [{"name": "Squash", "scale": [1.2, 0.7, 1.2]}]}]},
    {"name": "Rope", "components": [{"type": "MeshRenderer", "_meshId": "rope",
        "_sortingLayer": 1, "enabled": false}]},
    {"name": "Smoke", "components": [{"type": "ParticleSystem", "_material": "cabin",
        "_main": {"duration": 2, "looping": false, "playOnAwake": false,
                  "startLifetime": [0.5, 1.5], "startColor": [1, 0.5, 0]},
        "_emission": {"rateOverTime": 0, "bursts": [{"time": 0.5, "count": 12}]},
        "_shape": {"shape": "Sphere", "radius": 0.25},
        "_sizeOverLifetime": [[0, 1], [1, 0]]}]},
    {"name": "Trail", "components": [{"type": "TrailRenderer", "_time": 0.4,
        "_minVertexDistance": 0.05, "_startWidth": 0.2, "_endWidth": 0, "_emitting": false}]},
    {"name": "Regular", "components": [{"type": "VirtualCamera", "_priority": 12,
        "_fieldOfView": 35},
      {"type": "CameraNoise", "_amplitudeGain": 0.2, "_frequencyGain": 0.5,
        "_profile": {"position": [{"amplitude": [0.1, 0.1, 0], "frequency": [1, 2, 0]}],
                     "rotation": [{"amplitude": [1, 1, 0.5], "frequency": [0.5, 0.6, 0.7]}]}}]}
  ]}})";

// The error compiling a template whose root carries `component`, if any.
std::optional<ContentError> CompileError(const std::string& component) {
    // The library is built on the registry, so the registry is declared first and destroyed last.
    // A new pair per call keeps one bad template from affecting the next.
    ComponentRegistry registry;
    RegisterRenderComponents(registry);
    ContentLibrary library(registry);
    // The component text is pasted into the template as it is, so it must be a complete JSON
    // object.
    library.AddSource(Template::Kind::Object, "bad", "templates/bad.json",
                      R"({"root": {"name": "Bad", "components": [)" + component + "]}}");
    try {
        library.CompileAll();
    } catch (const ContentError& error) {
        return error;
    }
    return std::nullopt;
}

// Provides a world with one known material, "cabin", and a registry and library ready to compile
// templates. Member order matters: the registry must exist before the library that is constructed
// on it. The constructor registers the components after that, so the library has to see
// registrations made later.
class RenderComponents : public ::testing::Test {
protected:
    RenderComponents()
        : _library(_registry) {
        RegisterRenderComponents(_registry);
        Material cabin("cabin");
        cabin.SetColor("_BaseColor", Color(1.0f));
        // Added before a template is built, because renderers look up their material when they
        // wake; a later addition would come too late for them.
        stage.Render().Materials().Add(std::move(cabin));
    }

    // Compiles first, then instantiates, so bad content throws before an object is created. The
    // returned root belongs to the stage's world.
    GameObject& Build(const std::string& text) {
        _library.AddSource(Template::Kind::Object, "lift", "templates/lift.json", text);
        _library.CompileAll();
        return Instantiate(stage.GetWorld(), _library.Get("lift"));
    }

    testing::RenderTestWorld stage;
    ComponentRegistry _registry;
    ContentLibrary _library;
};

TEST_F(RenderComponents, EveryComponentIsAuthoredByItsPlainName) {
    GameObject& lift = Build(kLift);
    Transform& root = lift.GetTransform();

    auto* camera = lift.GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->FieldOfView(), 40.0f);
    EXPECT_EQ(camera->ClearFlags(), CameraClearFlags::Depth);
    EXPECT_EQ(camera->Depth(), 2.0f);
    // 255 sets the low eight bits, so the camera draws layers 0 to 7.
    EXPECT_EQ(camera->CullingMask(), 255u);
    EXPECT_EQ(camera->BackgroundColor(), Color(0.0f, 0.0f, 0.0f, 1.0f));
    auto* brain = lift.GetComponent<CameraBrain>();
    EXPECT_EQ(brain->DefaultBlendSeconds(), 0.75f);
    // The rule names just its "from", so it covers a blend from Crowd to Regular and takes
    // precedence over the default of 0.75 s.
    EXPECT_EQ(brain->BlendSecondsFor("Crowd", "Regular"), 0.25f) << "a missing 'to' is any";

    auto* cabin = root.Find("Cabin")->GetGameObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(cabin, nullptr);
    EXPECT_EQ(cabin->Mesh(), PrimitiveMesh::Capsule);
    EXPECT_EQ(cabin->SortingOrder(), 3);
    // The authored id must lead to the library's own material, not to a copy, so pointers are
    // compared.
    EXPECT_EQ(cabin->SharedMaterial(), stage.Render().Materials().Find("cabin"));
    ASSERT_EQ(cabin->BlendShapeCount(), 1);
    EXPECT_EQ(cabin->BlendShapes()[0].scale, Vector3(1.2f, 0.7f, 1.2f));

    auto* rope = root.Find("Rope")->GetGameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(rope->MeshId(), "rope");
    EXPECT_EQ(rope->SortingLayer(), 1);
    EXPECT_FALSE(rope->IsEnabled());
    // The Rope has no authored material, which is allowed and leaves the pointer null.
    EXPECT_EQ(rope->SharedMaterial(), nullptr);

    auto* smoke = root.Find("Smoke")->GetGameObject().GetComponent<ParticleSystem>();
    EXPECT_EQ(smoke->Main().duration, 2.0f);
    EXPECT_EQ(smoke->Main().startLifetime, FloatRange(0.5f, 1.5f));
    // The template sets some members of `_main` and not `startSpeed`; reading the object must not
    // reset what it leaves out.
    EXPECT_EQ(smoke->Main().startSpeed, FloatRange(5.0f))
        << "an unauthored member keeps its default";
    EXPECT_EQ(smoke->Emission().bursts.size(), 1u);
    EXPECT_EQ(smoke->Emission().bursts[0].count, 12);
    EXPECT_EQ(smoke->Shape().shape, ParticleShape::Sphere);
    // The curve is authored as [time, value] pairs, here two keys falling from 1 to 0.
    EXPECT_EQ(smoke->SizeOverLifetime().Length(), 2u);
    EXPECT_FALSE(smoke->IsPlaying());

    auto* trail = root.Find("Trail")->GetGameObject().GetComponent<TrailRenderer>();
    EXPECT_EQ(trail->Time(), 0.4f);
    EXPECT_EQ(trail->EndWidth(), 0.0f);
    EXPECT_FALSE(trail->Emitting());

    auto* regular = root.Find("Regular")->GetGameObject().GetComponent<VirtualCamera>();
    EXPECT_EQ(regular->Priority(), 12);
    EXPECT_EQ(regular->FieldOfView(), 35.0f);
    // The VirtualCamera finds the CameraNoise authored beside it on the same object; the template
    // holds no explicit link between them.
    ASSERT_NE(regular->Noise(), nullptr);
    EXPECT_EQ(regular->Noise()->AmplitudeGain(), 0.2f);
    // One rotation layer, so the bound is simply its amplitude.
    EXPECT_EQ(regular->Noise()->Profile().RotationBound(), Vector3(1.0f, 1.0f, 0.5f));

    // Four drawable components are authored: skinned mesh, mesh, particles and trail. The Rope's
    // mesh renderer is disabled, which leaves three.
    EXPECT_EQ(stage.Render().Renderers().size(), 3u);
    EXPECT_EQ(stage.Render().ActiveCamera(), camera);
}

TEST_F(RenderComponents, BadFieldsStopLoadingWithTheFieldNamed) {
    // `component` is the JSON of one component, and `field` is the path that the error must
    // contain.
    struct Case {
        const char* component;
        const char* field;
    };
    // The cases cover unknown enum names, an empty id, a range whose minimum exceeds its maximum,
    // and an unknown key inside an array element, where the path must include the index.
    const Case cases[] = {
        {R"({"type": "MeshRenderer", "_mesh": "Cone"})", "MeshRenderer._mesh"},
        {R"({"type": "MeshRenderer", "_material": ""})", "MeshRenderer._material"},
        {R"({"type": "ParticleSystem", "_main": {"startSize": [2, 1]}})",
         "ParticleSystem._main.startSize"},
        {R"({"type": "ParticleSystem", "_shape": {"shape": "Box"}})",
         "ParticleSystem._shape.shape"},
        {R"({"type": "Camera", "_clearFlags": "Skybox"})", "Camera._clearFlags"},
        {R"({"type": "CameraNoise", "_profile": {"position": [{"amp": [1, 1, 1]}]}})",
         "CameraNoise._profile.position[0]"},
    };
    for (const Case& c : cases) {
        const auto error = CompileError(c.component);
        ASSERT_TRUE(error.has_value()) << c.component;
        // A substring match, so the reported path may have more text around the component and
        // field.
        EXPECT_NE(error->Field().find(c.field), std::string::npos)
            << c.component << " -> " << error->Field();
    }
}

TEST_F(RenderComponents, AnUnknownMaterialIdIsReportedWhenTheRendererWakes) {
    // The capture must exist before Build, since the error is logged while the template is being
    // instantiated.
    ScopedLogCapture log;
    GameObject& lift = Build(R"({"root": {"name": "Lift", "components": [
        {"type": "MeshRenderer", "_material": "cabn"}]}})");
    // A misspelt id still compiles, because materials are not known to the compiler. The renderer
    // is created without a material and the problem is logged, so one typo does not stop the load.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown material 'cabn'"));
    EXPECT_EQ(lift.GetComponent<MeshRenderer>()->SharedMaterial(), nullptr);
}

TEST_F(RenderComponents, ANameCanBeRegisteredOnce) {
    // The fixture's constructor has already registered every component, so this call is the second
    // one and must throw rather than replace the entries.
    EXPECT_THROW(RegisterRenderComponents(_registry), std::logic_error);
}

} // namespace
} // namespace pulley
