#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {
namespace {

using ::testing::ElementsAre;

class Door : public Component {
public:
    float widthMeters = 1.0f;
    Ref<Transform> panel;

    static void Describe(FieldTable<Door>& fields) {
        fields.Field("widthMeters", &Door::widthMeters).Field("panel", &Door::panel);
    }
};

class Cabin : public Behaviour {
public:
    int maxWeight = 10;
    std::string label = "cabin";
    Ref<Door> door;

    static void Describe(FieldTable<Cabin>& fields) {
        fields.Field("maxWeight", &Cabin::maxWeight)
            .Field("label", &Cabin::label)
            .Field("door", &Cabin::door);
    }
};

class Dispatcher : public Component {
public:
    Ref<Cabin> left;
    Ref<Cabin> right;

    static void Describe(FieldTable<Dispatcher>& fields) {
        fields.Field("left", &Dispatcher::left).Field("right", &Dispatcher::right);
    }
};

class Lamp : public Component {
public:
    Ref<GameObject> owner;

    static void Describe(FieldTable<Lamp>& fields) { fields.Field("owner", &Lamp::owner); }
};

class Follower : public Component {
public:
    Ref<Transform> target;

    static void Describe(FieldTable<Follower>& fields) {
        fields.Field("target", &Follower::target);
    }
};

// Logs its Awake with what its reference reads at that moment, so tests see when and in which
// order the components of a copy wake.
class Probe : public Behaviour {
public:
    std::string label = "?";
    Ref<Probe> partner;

    static void Describe(FieldTable<Probe>& fields) {
        fields.Field("label", &Probe::label).Field("partner", &Probe::partner);
    }

protected:
    void Awake() override {
        Log::Info("Awake " + label + " sees " + (partner ? partner->label : "nothing"));
    }
};

void RegisterTypes(ComponentRegistry& registry) {
    registry.Register<Door>("Door");
    registry.Register<Cabin>("Cabin");
    registry.Register<Dispatcher>("Dispatcher");
    registry.Register<Lamp>("Lamp");
    registry.Register<Follower>("Follower");
    registry.Register<Probe>("Probe");
}

// The test types, a library of sources and a world to copy them into.
class Stage {
public:
    Stage() { RegisterTypes(_registry); }

    /// Adds template `id` whose root object is `root`.
    Stage& Add(const std::string& id, const std::string& root) {
        _library.AddSource(Template::Kind::Object, id, "templates/" + id + ".json",
                           R"({"root": )" + root + "}");
        return *this;
    }
    /// Adds scene `id` whose root objects are the array `objects`.
    Stage& AddScene(const std::string& id, const std::string& objects) {
        _library.AddSource(Template::Kind::Scene, id, "scenes/" + id + ".json",
                           R"({"objects": )" + objects + "}");
        return *this;
    }
    GameObject& Copy(std::string_view id, Transform* parent = nullptr) {
        Compile();
        return Instantiate(_world, _library.Get(id), parent);
    }
    void Compile() { _library.CompileAll(); }

    ContentLibrary& Library() { return _library; }
    World& GetWorld() { return _world; }

private:
    ComponentRegistry _registry;
    ContentLibrary _library{_registry};
    World _world;
};

// The object at `path` below `root`; fails the test when there is none.
GameObject& At(const GameObject& root, std::string_view path) {
    Transform* found = root.GetTransform().Find(path);
    if (found == nullptr) {
        throw std::logic_error("no object at " + std::string(path));
    }
    return found->GetGameObject();
}

template <class C>
C& Get(const GameObject& root, std::string_view path) {
    C* found = At(root, path).GetComponent<C>();
    if (found == nullptr) {
        throw std::logic_error("no such component at " + std::string(path));
    }
    return *found;
}

std::vector<std::string> ChildNames(const GameObject& object) {
    std::vector<std::string> names;
    for (const Transform* child : object.GetTransform().Children()) {
        names.push_back(child->Name());
    }
    return names;
}

std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (const GameObject* object : objects) {
        names.push_back(object->Name());
    }
    return names;
}

std::vector<std::string> InfoLines(const ScopedLogCapture& capture) {
    std::vector<std::string> lines;
    for (const LogLine& line : capture.Lines()) {
        if (line.level == LogLevel::Info) {
            lines.push_back(line.text);
        }
    }
    return lines;
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    if (glm::length(actual - expected) > tolerance) {
        return ::testing::AssertionFailure()
               << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
               << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// A lift: Lift / {Cabin [Cabin -> its Door] / Door (a copy of "door"), Shaft}. The door template
// refers to its own Panel.
Stage& AddLift(Stage& stage) {
    stage.Add("door", R"({"name": "Door", "components": [
        {"type": "Door", "widthMeters": 1.5, "panel": "Panel"}], "children": [{"name": "Panel"}]})");
    stage.Add("lift", R"({"name": "Lift", "children": [
        {"name": "Cabin", "components": [{"type": "Cabin", "label": "car", "door": "Cabin/Door"}],
         "children": [{"template": "door"}]},
        {"name": "Shaft", "children": [{"name": "Rail"}]}]})");
    return stage;
}

TEST(Template, AnAuthoredTreeBecomesACopyInTheWorld) {
    // Content names the component types it uses; the registry knows them and their fields.
    ComponentRegistry registry;
    RegisterTypes(registry);
    // A library holds every template. Each one is compiled (checked completely) before use,
    // so bad content is refused when it loads rather than when a copy is made.
    ContentLibrary library(registry);
    library.AddSource(Template::Kind::Object, "lift", "templates/lift.json", R"({
        "// about": "keys starting with // are comments",
        "root": {
            "name": "Lift", "tag": "Machine", "layer": 8,
            "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
            "components": [{"type": "Cabin", "maxWeight": 12, "door": "Car/Door"}],
            "children": [
                {"name": "Car", "scale": [1, 2, 3], "children": [
                    {"name": "Door", "components": [{"type": "Door", "widthMeters": 0.75}]}]},
                {"name": "Shaft", "active": false},
                {"name": "Counterweight", "position": [0, -1, 0]}
            ]
        }
    })");
    library.CompileAll();
    const Template& lift = library.Get("lift");
    EXPECT_TRUE(lift.IsCompiled());
    EXPECT_EQ(lift.File(), "templates/lift.json");

    // A copy is built whole into a world, where it is an ordinary tree of objects.
    World world;
    GameObject& copy = Instantiate(world, lift);
    EXPECT_EQ(copy.Name(), "Lift");
    EXPECT_EQ(copy.Tag(), "Machine");
    EXPECT_EQ(copy.Layer(), 8);
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_EQ(copy.GetTransform().Parent(), nullptr);
    EXPECT_TRUE(Near(copy.GetTransform().LocalPosition(), {1.0f, 2.0f, 3.0f}));
    // +90 degrees about Y turns forward (+Z) into right (+X).
    EXPECT_TRUE(Near(copy.GetTransform().Forward(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(copy.GetTransform().LocalScale(), {2.0f, 2.0f, 2.0f}));
    EXPECT_THAT(ChildNames(copy), ElementsAre("Car", "Shaft", "Counterweight"));

    const GameObject& car = At(copy, "Car");
    EXPECT_EQ(car.Tag(), "Untagged"); // left out: the defaults
    EXPECT_EQ(car.Layer(), 0);
    EXPECT_TRUE(Near(car.GetTransform().LocalPosition(), {0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(car.GetTransform().LocalScale(), {1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(At(copy, "Shaft").ActiveSelf());
    EXPECT_TRUE(Near(At(copy, "Counterweight").GetTransform().LocalPosition(), {0, -1, 0}));

    // Components carry their authored fields; references point inside the copy.
    const Cabin* cabin = copy.GetComponent<Cabin>();
    ASSERT_NE(cabin, nullptr);
    EXPECT_EQ(cabin->maxWeight, 12);
    EXPECT_EQ(cabin->label, "cabin"); // left out: the C++ default
    EXPECT_EQ(cabin->door.Get(), &Get<Door>(copy, "Car/Door"));
    EXPECT_FLOAT_EQ(cabin->door->widthMeters, 0.75f);
    EXPECT_TRUE(cabin->IsAwake());
    EXPECT_EQ(world.ObjectCount(), 5u);
}

TEST(Template, PlacesEachObjectAtItsAuthoredLocalRotationAndScale) {
    struct Case {
        const char* placement;
        Vector3 direction;
        Vector3 rotated;
        Vector3 scale;
    };
    // Euler degrees turn about Z, then X, then Y: +90 about X turns +Z into -Y; [90, 90, 0]
    // leaves +X alone about X, then +90 about Y turns it into -Z. {0, sin 45, 0, cos 45} is
    // +90 about Y, turning +Z into +X.
    const Case cases[] = {
        {R"("rotation": [90, 0, 0])", kVectorForward, {0, -1, 0}, {1, 1, 1}},
        {R"("rotation": [90, 90, 0])", kVectorRight, {0, 0, -1}, {1, 1, 1}},
        {R"("rotation": {"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678})",
         kVectorForward,
         {1, 0, 0},
         {1, 1, 1}},
        {R"("scale": 0.5)", kVectorForward, kVectorForward, {0.5f, 0.5f, 0.5f}},
        {R"("scale": [1, 2, 3])", kVectorForward, kVectorForward, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        Stage stage;
        stage.Add("thing", std::string(R"({"name": "Thing", "children": [{"name": "Part", )") +
                               c.placement + "}]}");
        const Transform& part = At(stage.Copy("thing"), "Part").GetTransform();
        EXPECT_TRUE(Near(part.LocalRotation() * c.direction, c.rotated));
        EXPECT_TRUE(Near(part.LocalScale(), c.scale));
    }
}

TEST(Template, DisabledBehavioursAreAwokenButNeverStarted) {
    Stage stage;
    stage.Add("pair", R"({"name": "Pair", "components": [
        {"type": "Cabin", "label": "off", "enabled": false}, {"type": "Cabin", "label": "on"}]})");
    GameObject& copy = stage.Copy("pair");
    const std::vector<Cabin*> cabins = copy.GetComponents<Cabin>();
    ASSERT_EQ(cabins.size(), 2u);
    EXPECT_EQ(cabins[0]->label, "off");
    EXPECT_FALSE(cabins[0]->IsEnabled());
    EXPECT_TRUE(cabins[0]->IsAwake());
    EXPECT_TRUE(cabins[1]->IsEnabled());

    stage.GetWorld().Step(0.1, 0.1);
    EXPECT_FALSE(cabins[0]->IsStarted());
    EXPECT_TRUE(cabins[1]->IsStarted());
}

TEST(Template, AwakesTheCopyOnlyOnceItExistsWholeInCreationOrder) {
    Stage stage;
    // Each probe refers to one created after it (or to the root's first probe): it can only see
    // its partner in Awake if the whole copy was built and resolved first.
    stage.Add("probes", R"({"name": "Root",
        "components": [{"type": "Probe", "label": "A", "partner": "Second/Deep"},
                       {"type": "Probe", "label": "B", "partner": "First"}],
        "children": [
            {"name": "First", "components": [{"type": "Probe", "label": "C", "partner": "."}]},
            {"name": "Second", "components": [{"type": "Probe", "label": "D"}], "children": [
                {"name": "Deep", "components": [
                    {"type": "Probe", "label": "E", "partner": "Hidden/Inside"}]}]},
            {"name": "Hidden", "active": false,
             "components": [{"type": "Probe", "label": "F", "partner": "First"}],
             "children": [{"name": "Inside", "components": [{"type": "Probe", "label": "G"}]}]}
        ]})");
    stage.Compile();
    ScopedLogCapture capture;
    GameObject& copy = Instantiate(stage.GetWorld(), stage.Library().Get("probes"));
    EXPECT_THAT(InfoLines(capture),
                ElementsAre("Awake A sees E", "Awake B sees C", "Awake C sees A",
                            "Awake D sees nothing", "Awake E sees G"));
    // The inactive branch is built and referenced, but sleeps until it is activated.
    EXPECT_FALSE(Get<Probe>(copy, "Hidden").IsAwake());
    EXPECT_FALSE(Get<Probe>(copy, "Hidden/Inside").IsAwake());

    capture.Clear();
    At(copy, "Hidden").SetActive(true);
    EXPECT_THAT(InfoLines(capture), ElementsAre("Awake F sees C", "Awake G sees nothing"));
}

TEST(Template, UnderAParentACopyKeepsItsLocalPlacement) {
    Stage stage;
    stage.Add("post", R"({"name": "Post", "position": [0, 0, 1], "children": [
        {"name": "Top", "position": [0, 2, 0]}]})");
    GameObject& holder = stage.GetWorld().CreateObject("Holder");
    holder.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    holder.GetTransform().SetRotation(AngleAxis(90.0f, kVectorUp));

    GameObject& copy = stage.Copy("post", &holder.GetTransform());
    EXPECT_EQ(copy.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_TRUE(Near(copy.GetTransform().LocalPosition(), {0.0f, 0.0f, 1.0f}));
    // The holder turns the local +Z offset of 1 into +X: (10, 0, 0) + (1, 0, 0); Top adds 2 up.
    EXPECT_TRUE(Near(copy.GetTransform().Position(), {11.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(At(copy, "Top").GetTransform().Position(), {11.0f, 2.0f, 0.0f}));
}

TEST(Template, AtAWorldPlacementTheRootIsPlacedThere) {
    Stage stage;
    stage.Add("post", R"({"name": "Post", "position": [0, 0, 1], "rotation": [0, 45, 0],
        "children": [{"name": "Tip", "position": [0, 0, 2]}]})");
    stage.Compile();
    const Template& post = stage.Library().Get("post");
    World& world = stage.GetWorld();

    GameObject& placed =
        Instantiate(world, post, Vector3(5.0f, 0.0f, 0.0f), AngleAxis(90.0f, kVectorUp));
    EXPECT_TRUE(Near(placed.GetTransform().Position(), {5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(placed.GetTransform().Forward(), {1.0f, 0.0f, 0.0f}));
    // The Tip keeps its local offset: 2 along the root's forward, now +X, from (5, 0, 0).
    EXPECT_TRUE(Near(At(placed, "Tip").GetTransform().Position(), {7.0f, 0.0f, 0.0f}));

    // Under a parent at (10, 0, 0) turned +90 about Y, world (5, 0, 0) is 5 behind the parent
    // along its right: turned back by -90 about Y, (-5, 0, 0) becomes (0, 0, -5).
    GameObject& holder = world.CreateObject("Holder");
    holder.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    holder.GetTransform().SetRotation(AngleAxis(90.0f, kVectorUp));
    GameObject& child = Instantiate(world, post, Vector3(5.0f, 0.0f, 0.0f), kQuaternionIdentity,
                                    &holder.GetTransform());
    EXPECT_EQ(child.GetTransform().Parent(), &holder.GetTransform());
    EXPECT_TRUE(Near(child.GetTransform().Position(), {5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(child.GetTransform().LocalPosition(), {0.0f, 0.0f, -5.0f}));
    EXPECT_TRUE(Near(child.GetTransform().Forward(), kVectorForward));
}

TEST(Template, CopiesAreIndependentOfEachOtherAndOfTheTemplate) {
    Stage stage;
    AddLift(stage);
    GameObject& first = stage.Copy("lift");
    GameObject& second = stage.Copy("lift");
    ASSERT_NE(&first, &second);

    Cabin& firstCabin = Get<Cabin>(first, "Cabin");
    Cabin& secondCabin = Get<Cabin>(second, "Cabin");
    EXPECT_EQ(firstCabin.door.Get(), &Get<Door>(first, "Cabin/Door"));
    EXPECT_EQ(secondCabin.door.Get(), &Get<Door>(second, "Cabin/Door"));

    firstCabin.maxWeight = 99;
    firstCabin.door->widthMeters = 4.0f;
    first.GetTransform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    At(first, "Shaft").SetActive(false);
    EXPECT_EQ(secondCabin.maxWeight, 10);
    EXPECT_FLOAT_EQ(secondCabin.door->widthMeters, 1.5f);
    EXPECT_TRUE(Near(second.GetTransform().LocalPosition(), {0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(At(second, "Shaft").ActiveSelf());

    GameObject& third = stage.Copy("lift");
    EXPECT_EQ(Get<Cabin>(third, "Cabin").maxWeight, 10);
    EXPECT_FLOAT_EQ(Get<Door>(third, "Cabin/Door").widthMeters, 1.5f);
}

TEST(Template, ANestedTemplateIsCopiedWithItsOwnReferences) {
    Stage stage;
    AddLift(stage);
    stage.Add("tower", R"({"name": "Tower",
        "components": [{"type": "Dispatcher", "left": "LiftLeft/Cabin", "right": "LiftRight/Cabin"}],
        "children": [
            {"template": "lift", "name": "LiftLeft", "position": [-2, 0, 0]},
            {"template": "lift", "name": "LiftRight", "position": [2, 0, 0]},
            {"template": "lift"}
        ]})");
    GameObject& tower = stage.Copy("tower");
    EXPECT_THAT(ChildNames(tower), ElementsAre("LiftLeft", "LiftRight", "Lift"));
    EXPECT_TRUE(Near(At(tower, "LiftLeft").GetTransform().LocalPosition(), {-2, 0, 0}));
    EXPECT_TRUE(Near(At(tower, "LiftRight").GetTransform().LocalPosition(), {2, 0, 0}));
    EXPECT_THAT(ChildNames(At(tower, "LiftLeft")), ElementsAre("Cabin", "Shaft"));

    // References the lift authored resolve inside each lift's own copy, two levels down too.
    for (const char* lift : {"LiftLeft", "LiftRight", "Lift"}) {
        SCOPED_TRACE(lift);
        const GameObject& root = At(tower, lift);
        EXPECT_EQ(Get<Cabin>(root, "Cabin").door.Get(), &Get<Door>(root, "Cabin/Door"));
        EXPECT_EQ(Get<Door>(root, "Cabin/Door").panel.Get(),
                  &At(root, "Cabin/Door/Panel").GetTransform());
    }
    // References the tower authored resolve from the tower's root.
    const Dispatcher* dispatcher = tower.GetComponent<Dispatcher>();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->left.Get(), &Get<Cabin>(tower, "LiftLeft/Cabin"));
    EXPECT_EQ(dispatcher->right.Get(), &Get<Cabin>(tower, "LiftRight/Cabin"));
}

TEST(Template, OverridesChangeANestedCopyAndResolveFromTheOuterRoot) {
    Stage stage;
    AddLift(stage);
    stage.Add("tower", R"({"name": "Tower", "children": [
        {"template": "lift", "name": "LiftLeft"},
        {"template": "lift", "name": "LiftRight", "overrides": [
            {"path": "Cabin", "set": [{"type": "Cabin", "maxWeight": 8, "door": "LiftLeft/Cabin/Door"}]},
            {"path": "Cabin/Door", "set": [{"type": "Door", "widthMeters": 2}]},
            {"path": "Shaft", "active": false, "tag": "Closed",
             "components": [{"type": "Lamp", "owner": "LiftLeft"}],
             "children": [{"name": "Ladder", "components": [{"type": "Follower", "target": "LiftLeft/Shaft"}]}]},
            {"components": [{"type": "Follower", "target": "LiftRight/Shaft/Ladder"}]}
        ]}]})");
    GameObject& tower = stage.Copy("tower");
    const GameObject& left = At(tower, "LiftLeft");
    const GameObject& right = At(tower, "LiftRight");

    // "set" changes only the fields it names; the rest keep what the lift authored.
    const Cabin& rightCabin = Get<Cabin>(right, "Cabin");
    EXPECT_EQ(rightCabin.maxWeight, 8);
    EXPECT_EQ(rightCabin.label, "car");
    // A reference set by the tower resolves from the tower's root, here into the other lift.
    EXPECT_EQ(rightCabin.door.Get(), &Get<Door>(left, "Cabin/Door"));
    EXPECT_FLOAT_EQ(Get<Door>(right, "Cabin/Door").widthMeters, 2.0f);
    // The door's own reference was not overridden and still resolves inside its copy.
    EXPECT_EQ(Get<Door>(right, "Cabin/Door").panel.Get(),
              &At(right, "Cabin/Door/Panel").GetTransform());

    const GameObject& shaft = At(right, "Shaft");
    EXPECT_FALSE(shaft.ActiveSelf());
    EXPECT_EQ(shaft.Tag(), "Closed");
    EXPECT_THAT(ChildNames(shaft), ElementsAre("Rail", "Ladder")); // added after the lift's own
    const Lamp* lamp = shaft.GetComponent<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->owner.Get(), &left);
    EXPECT_FALSE(lamp->IsAwake()); // its object was switched off by the override
    EXPECT_EQ(Get<Follower>(shaft, "Ladder").target.Get(), &At(left, "Shaft").GetTransform());
    // A component added to the nested root ("path" left out) also resolves from the tower.
    const Follower* onRoot = right.GetComponent<Follower>();
    ASSERT_NE(onRoot, nullptr);
    EXPECT_EQ(onRoot->target.Get(), &At(shaft, "Ladder").GetTransform());

    // The other copy and the lift template itself are untouched.
    EXPECT_EQ(Get<Cabin>(left, "Cabin").maxWeight, 10);
    EXPECT_EQ(Get<Cabin>(left, "Cabin").door.Get(), &Get<Door>(left, "Cabin/Door"));
    EXPECT_TRUE(At(left, "Shaft").ActiveSelf());
    EXPECT_EQ(At(left, "Shaft").GetComponent<Lamp>(), nullptr);
    GameObject& plain = stage.Copy("lift");
    EXPECT_EQ(Get<Cabin>(plain, "Cabin").maxWeight, 10);
    EXPECT_THAT(ChildNames(At(plain, "Shaft")), ElementsAre("Rail"));
}

TEST(Template, TwoLevelsOfNestingEachResolveFromTheirOwnRoot) {
    Stage stage;
    AddLift(stage);
    // tower -> lift -> door; a template whose root is itself a copy, overridden at ".".
    stage.Add("bank", R"({"template": "lift", "name": "Bank", "overrides": [
        {"path": ".", "components": [{"type": "Follower", "target": "Cabin/Door/Panel"}]},
        {"path": "Shaft", "name": "Well"},
        {"path": "Cabin/Door", "set": [{"type": "Door", "panel": "Well/Rail"}]}]})");
    stage.Add("tower", R"({"name": "Tower", "children": [
        {"template": "bank", "overrides": [
            {"path": "Cabin", "set": [{"type": "Cabin", "door": "Bank/Cabin/Door"}]},
            {"path": "Cabin/Door", "set": [{"type": "Door", "widthMeters": 3}]}]}]})");
    GameObject& tower = stage.Copy("tower");
    const GameObject& bank = At(tower, "Bank");
    EXPECT_THAT(ChildNames(bank), ElementsAre("Cabin", "Well"));

    const Door& door = Get<Door>(bank, "Cabin/Door");
    EXPECT_FLOAT_EQ(door.widthMeters, 3.0f);
    // Set by "bank": resolved from the bank's root, not the door's.
    EXPECT_EQ(door.panel.Get(), &At(bank, "Well/Rail").GetTransform());
    const Follower* follower = bank.GetComponent<Follower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->target.Get(), &At(bank, "Cabin/Door/Panel").GetTransform());
    // Set by "tower": resolved from the tower's root.
    EXPECT_EQ(Get<Cabin>(bank, "Cabin").door.Get(), &door);

    // The bank on its own keeps the lift's reference and the door's width.
    GameObject& alone = stage.Copy("bank");
    EXPECT_EQ(alone.Name(), "Bank");
    EXPECT_EQ(Get<Cabin>(alone, "Cabin").door.Get(), &Get<Door>(alone, "Cabin/Door"));
    EXPECT_FLOAT_EQ(Get<Door>(alone, "Cabin/Door").widthMeters, 1.5f);
}

TEST(Template, BuildSceneBuildsEveryRootWithPathsFromTheRootNames) {
    Stage stage;
    AddLift(stage);
    stage.AddScene("first", R"([
        {"name": "Cameras", "children": [
            {"name": "Main", "components": [{"type": "Follower", "target": "Player"}]}]},
        {"name": "Player", "position": [0, 1, 0],
         "components": [{"type": "Follower", "target": "Cameras/Main"}]},
        {"template": "lift", "name": "LiftA", "overrides": [
            {"path": "Cabin", "set": [{"type": "Cabin", "door": "LiftB/Cabin/Door"}]}]},
        {"template": "lift", "name": "LiftB"}
    ])");
    stage.Compile();
    const Template& scene = stage.Library().GetScene("first");
    EXPECT_EQ(scene.GetKind(), Template::Kind::Scene);
    World& world = stage.GetWorld();
    BuildScene(world, scene);

    const std::vector<GameObject*> roots = world.RootObjects();
    EXPECT_THAT(Names(roots), ElementsAre("Cameras", "Player", "LiftA", "LiftB"));
    ASSERT_EQ(roots.size(), 4u);
    const GameObject& cameras = *roots[0];
    const GameObject& player = *roots[1];
    EXPECT_EQ(Get<Follower>(cameras, "Main").target.Get(), &player.GetTransform());
    EXPECT_EQ(player.GetComponent<Follower>()->target.Get(), &At(cameras, "Main").GetTransform());
    EXPECT_TRUE(Near(player.GetTransform().Position(), {0.0f, 1.0f, 0.0f}));
    // A reference the scene set crosses roots; the lift's own stays inside its copy.
    EXPECT_EQ(Get<Cabin>(*roots[2], "Cabin").door.Get(), &Get<Door>(*roots[3], "Cabin/Door"));
    EXPECT_EQ(Get<Cabin>(*roots[3], "Cabin").door.Get(), &Get<Door>(*roots[3], "Cabin/Door"));
    EXPECT_TRUE(Get<Cabin>(*roots[2], "Cabin").IsAwake());
}

TEST(Template, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    Stage stage;
    stage.AddScene("arena", R"([{"name": "Arena", "components": [{"type": "Cabin"}]},
                                {"name": "Exit"}])");
    stage.Compile();
    World& world = stage.GetWorld();
    GameObject& music = world.CreateObject("Music");
    world.CreateObject("Track", &music.GetTransform());
    world.MarkSurvivesSceneLoad(music);
    const Ref<GameObject> leftover = world.CreateObject("Leftover");

    LoadScene(world, stage.Library().GetScene("arena"));
    EXPECT_THAT(Names(world.RootObjects()), ElementsAre("Music", "Leftover")); // not yet
    world.Step(0.1, 0.1);
    EXPECT_FALSE(leftover.IsAlive());
    EXPECT_THAT(Names(world.RootObjects()), ElementsAre("Music", "Arena", "Exit"));
    EXPECT_THAT(ChildNames(music), ElementsAre("Track"));
    EXPECT_EQ(world.SceneName(), "arena");
    const Ref<Cabin> first = world.RootObjects()[1]->GetComponent<Cabin>();
    ASSERT_TRUE(first.IsAlive());
    EXPECT_TRUE(first->IsAwake());

    // Loading it again replaces the scene's own objects with fresh ones.
    LoadScene(world, stage.Library().GetScene("arena"));
    world.Step(0.1, 0.2);
    EXPECT_FALSE(first.IsAlive());
    EXPECT_THAT(Names(world.RootObjects()), ElementsAre("Music", "Arena", "Exit"));
    EXPECT_EQ(world.ObjectCount(), 4u);
}

TEST(Template, RefusesScenesAsObjectsAndObjectsAsScenes) {
    Stage stage;
    stage.Add("lamp", R"({"name": "Lamp"})");
    stage.AddScene("hall", R"([{"name": "Hall"}])");
    stage.Compile();
    World& world = stage.GetWorld();
    EXPECT_THROW(Instantiate(world, stage.Library().GetScene("hall")), ContentError);
    EXPECT_THROW(BuildScene(world, stage.Library().Get("lamp")), ContentError);
    EXPECT_EQ(world.ObjectCount(), 0u);

    stage.Add("late", R"({"name": "Late"})"); // added after CompileAll
    EXPECT_FALSE(stage.Library().Get("late").IsCompiled());
    EXPECT_THROW(Instantiate(world, stage.Library().Get("late")), std::logic_error);
}

// LoadScene refuses an object template before the current scene is touched.
TEST(Template, LoadSceneRefusesAnObjectTemplateAtOnce) {
    Stage stage;
    stage.Add("lamp", R"({"name": "Lamp"})");
    stage.Compile();
    World& world = stage.GetWorld();
    world.CreateObject("Old");
    EXPECT_THROW(LoadScene(world, stage.Library().Get("lamp")), ContentError);
    EXPECT_NO_THROW(world.Step(0.1, 0.1));
    EXPECT_THAT(Names(world.RootObjects()), ElementsAre("Old"));
}

// An override that renames an object the nested template refers to must not leave a copy that
// fails halfway: refusing it when content loads or following the rename would both do.
TEST(Template, AnOverrideRenamingAReferencedObjectFailsWhenContentLoads) {
    Stage stage;
    AddLift(stage);
    stage.Add("gate", R"({"template": "door", "overrides": [{"path": "Panel", "name": "Leaf"}]})");
    try {
        stage.Compile();
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "templates/gate.json");
        return;
    }
    GameObject* gate = nullptr;
    EXPECT_NO_THROW(gate = &stage.Copy("gate"));
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetComponent<Door>()->panel.Get(), &At(*gate, "Leaf").GetTransform());
}

} // namespace
} // namespace pulley
