/*
 * Feeds small JSON templates through the content library and checks what each kind of authored
 * field becomes in C++. The component types declare their fields in static Describe functions, and
 * Stage ties them to a registry, a library and a world. A test then takes one of two routes: Copy
 * compiles the JSON, instantiates the template and returns the live component, while CompileError
 * stops after compiling and hands back the ContentError. Each authored component gets a Stage of
 * its own, so no template or object carries over between cases.
 */
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pulley {
namespace {

using ::testing::HasSubstr;

namespace finish {
// Has names, so content may write "Gloss" as well as 1.
enum class Finish { Matte, Gloss, Metal };
// Sits in the enum's own namespace so that an unqualified call can find it by argument-dependent
// lookup; the unnamed parameter only selects the overload. The names must follow the order of the
// enumerators, as position 2, "Metal", stands for the value 2.
constexpr std::array<std::string_view, 3> EnumNames(Finish) {
    return {"Matte", "Gloss", "Metal"};
}
} // namespace finish
using finish::Finish;

// Has no names: content writes it by number only.
enum class Gear : std::uint8_t { Low, High, Overdrive };

// A plain record, neither a component nor registered, that is authored as a nested JSON object.
// Its non-zero defaults show when a member was left out: {"max": 5} must leave min at -1.
struct Limits {
    float min = -1.0f;
    float max = 1.0f;

    static void Describe(FieldTable<Limits>& fields) {
        fields.Field("min", &Limits::min).Field("max", &Limits::max);
    }
};

// Holds a reference inside a record, so that path resolving is also exercised below the top level
// of a component, including inside a vector of records.
struct Stop {
    std::string label = "unnamed";
    Ref<GameObject> marker;

    static void Describe(FieldTable<Stop>& fields) {
        fields.Field("label", &Stop::label).Field("marker", &Stop::marker);
    }
};

// Takes over every field of Stop and adds its own.
struct FloorStop : Stop {
    // The default differs from 0, so an authored "floor": 0 can be told from a field that was
    // never written.
    int floor = -1;

    static void Describe(FieldTable<FloorStop>& fields) {
        fields.Inherit<Stop>().Field("floor", &FloorStop::floor);
    }
};

// AddThing puts one of these on Arm and none on Leg, which gives typed references both an object
// that satisfies them and one that must be refused.
class Motor : public Behaviour {
public:
    float rpm = 100.0f;

    static void Describe(FieldTable<Motor>& fields) { fields.Field("rpm", &Motor::rpm); }
};

// Several defaults are non-zero or non-empty, so a field that was wrongly reset to zero would not
// pass for one that kept its default.
class Scalars : public Component {
public:
    bool flag = false;
    int count = 7;
    std::uint8_t level = 3;
    std::int64_t big = 0;
    float ratio = 0.5f;
    double precise = 0.25;
    std::string label = "default";
    Finish finish = Finish::Matte;
    Gear gear = Gear::Low;

    // The order of these calls shows in the error for an unknown field, which lists the declared
    // names from flag to gear. Reordering them means changing the expected text in the table of
    // bad values.
    static void Describe(FieldTable<Scalars>& fields) {
        fields.Field("flag", &Scalars::flag)
            .Field("count", &Scalars::count)
            .Field("level", &Scalars::level)
            .Field("big", &Scalars::big)
            .Field("ratio", &Scalars::ratio)
            .Field("precise", &Scalars::precise)
            .Field("label", &Scalars::label)
            .Field("finish", &Scalars::finish)
            .Field("gear", &Scalars::gear);
    }
};

// Groups the engine value types whose JSON form is an array, an object or a colour text, not a
// single number.
class Shapes : public Component {
public:
    Vector2 size{0.0f};
    Vector3 offset{0.0f};
    Vector4 plane{0.0f};
    Color tint{1.0f};
    Quaternion turn = kQuaternionIdentity;
    AnimationCurve curve;
    Gradient gradient;

    static void Describe(FieldTable<Shapes>& fields) {
        fields.Field("size", &Shapes::size)
            .Field("offset", &Shapes::offset)
            .Field("plane", &Shapes::plane)
            .Field("tint", &Shapes::tint)
            .Field("turn", &Shapes::turn)
            .Field("curve", &Shapes::curve)
            .Field("gradient", &Shapes::gradient);
    }
};

class Lists : public Component {
public:
    // Starts non-empty so a test can tell replacing from appending: [3, 1, 2] must give three
    // elements, not four, and [] must give none.
    std::vector<int> counts{9};
    // The length is part of the type, so exactly three values are required, whereas the vectors
    // here take any number.
    std::array<float, 3> weights{};
    Limits limits;
    std::vector<FloorStop> stops;

    static void Describe(FieldTable<Lists>& fields) {
        fields.Field("counts", &Lists::counts)
            .Field("weights", &Lists::weights)
            .Field("limits", &Lists::limits)
            .Field("stops", &Lists::stops);
    }
};

// Covers two sorts of link. A Ref is authored as a path to an object in the same copy, and a
// TemplateRef as the id of a template to instantiate later. The type argument narrows what may be
// named: a Ref to Motor needs an object that has a Motor.
class Links : public Component {
public:
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Motor> motor;
    std::vector<Ref<Transform>> waypoints;
    TemplateRef<> anyTemplate;
    TemplateRef<Motor> motorTemplate;

    static void Describe(FieldTable<Links>& fields) {
        fields.Field("target", &Links::target)
            .Field("anchor", &Links::anchor)
            .Field("motor", &Links::motor)
            .Field("waypoints", &Links::waypoints)
            .Field("anyTemplate", &Links::anyTemplate)
            .Field("motorTemplate", &Links::motorTemplate);
    }
};

class BaseDoor : public Behaviour {
public:
    float openSeconds = 1.0f;

    static void Describe(FieldTable<BaseDoor>& fields) {
        fields.Field("openSeconds", &BaseDoor::openSeconds);
    }
};

// A component type that takes over the fields its base class declares.
class SlidingDoor : public BaseDoor {
public:
    float widthMeters = 1.0f;

    // Inherit comes first, so the base's openSeconds is listed ahead of widthMeters in the
    // unknown-field message, which the table of bad values expects.
    static void Describe(FieldTable<SlidingDoor>& fields) {
        fields.Inherit<BaseDoor>().Field("widthMeters", &SlidingDoor::widthMeters);
    }
};

// A registry with the types above, a library and a world. Every test authors one component on
// the root of template "thing", whose tree is Thing / {Arm [Motor] / Hand, Leg}.
class Stage {
public:
    // These strings are what "type" must say in the JSON, and they also begin the field path of an
    // error, as in "Scalars.ratio". BaseDoor is left out: its fields are reached through Inherit,
    // which does not need the base to be registered.
    Stage() {
        _registry.Register<Scalars>("Scalars");
        _registry.Register<Shapes>("Shapes");
        _registry.Register<Lists>("Lists");
        _registry.Register<Links>("Links");
        _registry.Register<Motor>("Motor");
        _registry.Register<SlidingDoor>("SlidingDoor");
    }

    // Wraps the object's JSON as the "root" member of a template. The file name is built from the
    // id, so errors in "thing" report "templates/thing.json". Templates that "thing" refers to
    // must be added before Copy, which compiles the library.
    void AddTemplate(const std::string& id, const std::string& root) {
        _library.AddSource(Template::Kind::Object, id, "templates/" + id + ".json",
                           R"({"root": )" + root + "}");
    }

    /// Compiles "thing" with `component` on its root and returns that component of a copy.
    template <class C>
    C& Copy(const std::string& component) {
        // The order matters: the source has to be in the library before compiling, and the
        // template compiled before it can be instantiated. The tests call Copy once per Stage,
        // because each call adds "thing" again.
        AddThing(component);
        _library.CompileAll();
        _root = &Instantiate(_world, _library.Get("thing"));
        C* found = _root->GetComponent<C>();
        // Throws instead of returning a null pointer, so a wrong C or type name ends the test with
        // a clear message and the reference handed back is always to a real component.
        if (found == nullptr) {
            throw std::logic_error("the copy lacks the authored component");
        }
        return *found;
    }

    /// The ContentError compiling "thing" with `component` gives, if any.
    std::optional<ContentError> CompileError(const std::string& component) {
        // Only ContentError is turned into a result; any other exception leaves the function and
        // fails the test. Nothing is instantiated on this route, so Root and At have no object to
        // work on afterwards.
        try {
            AddThing(component);
            _library.CompileAll();
        } catch (const ContentError& error) {
            return error;
        }
        return std::nullopt;
    }

    // Call this and At only after Copy, which sets the pointer; At also needs a path that exists
    // in the tree.
    GameObject& Root() const { return *_root; }
    GameObject& At(std::string_view path) const {
        return _root->GetTransform().Find(path)->GetGameObject();
    }
    World& GetWorld() { return _world; }
    const ContentLibrary& Library() const { return _library; }

private:
    // The component text is pasted in as raw JSON, so a case can author any value, including a
    // malformed one. The fixed children supply the targets for paths such as "Arm/Hand" and "Leg".
    void AddThing(const std::string& component) {
        AddTemplate("thing", R"({"name": "Thing", "components": [)" + component + R"(],
            "children": [
                {"name": "Arm", "components": [{"type": "Motor"}], "children": [{"name": "Hand"}]},
                {"name": "Leg"}]})");
    }

    ComponentRegistry _registry;
    // Built from the registry, so it must be declared after it: members are initialised in
    // declaration order. The types are registered later, in the constructor body, which is still
    // ahead of any compile.
    ContentLibrary _library{_registry};
    World _world;
    // Points at an object that lives in _world and is not owned here. Null until Copy has run.
    GameObject* _root = nullptr;
};

::testing::AssertionResult Near(Vector4 actual, Vector4 expected, float tolerance = 1e-5f) {
    // Stops at the first channel that differs by more than the tolerance, but prints both vectors
    // in full so the failure can be read without rerunning.
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                   << ") is not (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
                   << expected.w << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    // Both sides are padded with the same w of 0, so the fourth comparison cannot fail and only x,
    // y and z decide.
    return Near(Vector4(actual, 0.0f), Vector4(expected, 0.0f), tolerance);
}

TEST(FieldCodec, AuthoredFieldsBecomeTheValuesOfTheCopysComponent) {
    // A component declares its authored fields in a static Describe; the JSON object of the
    // component names its registered type and any of those fields. Fields left out keep the
    // value the C++ default constructor gave them.
    Stage stage;
    const Scalars& scalars = stage.Copy<Scalars>(R"({
        "type": "Scalars",
        "// comment": "keys starting with // are ignored",
        "flag": true, "count": -12, "level": 200, "big": 5000000000,
        "ratio": 0.125, "precise": 1e-9, "label": "Night shift", "finish": "Metal", "gear": 1
    })");
    EXPECT_TRUE(scalars.flag);
    EXPECT_EQ(scalars.count, -12);
    EXPECT_EQ(scalars.level, 200);
    // Above the largest unsigned 32-bit number, 4294967295, so the value survives only if no step
    // narrows it to 32 bits.
    EXPECT_EQ(scalars.big, 5000000000);
    EXPECT_FLOAT_EQ(scalars.ratio, 0.125f);
    EXPECT_DOUBLE_EQ(scalars.precise, 1e-9);
    EXPECT_EQ(scalars.label, "Night shift");
    EXPECT_EQ(scalars.finish, Finish::Metal); // by name
    EXPECT_EQ(scalars.gear, Gear::High);      // by number

    // A second copy authors a single field, so the other checks below see the constructor's values
    // and not leftovers from the first JSON.
    Stage defaults;
    const Scalars& untouched = defaults.Copy<Scalars>(R"({"type": "Scalars", "count": 1})");
    EXPECT_EQ(untouched.count, 1);
    EXPECT_FALSE(untouched.flag);
    EXPECT_EQ(untouched.level, 3);
    EXPECT_FLOAT_EQ(untouched.ratio, 0.5f);
    EXPECT_EQ(untouched.label, "default");
    EXPECT_EQ(untouched.finish, Finish::Matte);
}

TEST(FieldCodec, EnumsTakeANumberOrADeclaredName) {
    struct Case {
        const char* value;
        Finish expected;
    };
    const Case cases[] = {
        {"0", Finish::Matte}, {"2", Finish::Metal}, {R"("Gloss")", Finish::Gloss}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Stage stage;
        EXPECT_EQ(
            stage.Copy<Scalars>(std::string(R"({"type": "Scalars", "finish": )") + c.value + "}")
                .finish,
            c.expected);
    }
}

TEST(FieldCodec, IntegersTakeWholeNumbersUpToTheLimitsOfTheirType) {
    struct Case {
        const char* field;
        const char* value;
        std::int64_t expected;
    };
    // The ends of each range must arrive exactly. 9223372036854775807 has no exact double and
    // would round up to 9223372036854775808, so a reader that went through floating point would
    // miss the last 64-bit case.
    const Case cases[] = {
        {"count", "2147483647", std::numeric_limits<std::int32_t>::max()},
        {"count", "-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"count", "3.0", 3}, // a whole number written with a fraction part
        {"count", "-4.0", -4},
        {"level", "255", 255},
        {"level", "0", 0},
        {"big", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"big", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        Stage stage;
        const Scalars& s = stage.Copy<Scalars>(std::string(R"({"type": "Scalars", ")") + c.field +
                                               "\": " + c.value + "}");
        // Widens whichever member was authored to 64 bits so one comparison serves all three
        // types. Wrapping the name in string_view compares its text, not the pointer.
        const std::int64_t read = std::string_view(c.field) == "count"   ? s.count
                                  : std::string_view(c.field) == "level" ? s.level
                                                                         : s.big;
        EXPECT_EQ(read, c.expected);
    }
}

// Alpha is optional in both forms and becomes 1 when left out, as in "#FF8000" and the
// three-number array. Hex digits may be upper or lower case.
TEST(FieldCodec, ColoursTakeHexTextOrThreeOrFourChannels) {
    struct Case {
        const char* value;
        Color expected;
    };
    // Hex channels are byte / 255: 0x80 = 128 -> 0.50196, 0x40 = 64 -> 0.25098.
    const Case cases[] = {
        {R"("#FF8000")", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {R"("#ff800040")", {1.0f, 128.0f / 255.0f, 0.0f, 64.0f / 255.0f}},
        {"[0.25, 0.5, 0.75]", {0.25f, 0.5f, 0.75f, 1.0f}},
        {"[0.1, 0.2, 0.3, 0.4]", {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Stage stage;
        EXPECT_TRUE(Near(
            stage.Copy<Shapes>(std::string(R"({"type": "Shapes", "tint": )") + c.value + "}").tint,
            c.expected));
    }
}

// Every array here has exactly as many numbers as the vector has components; unlike a colour, a
// vector has no optional last channel.
TEST(FieldCodec, VectorsTakeArraysOfTheirSize) {
    Stage stage;
    const Shapes& shapes = stage.Copy<Shapes>(
        R"({"type": "Shapes", "size": [1, 2], "offset": [1, -2, 3.5], "plane": [1, 2, 3, 4]})");
    EXPECT_FLOAT_EQ(shapes.size.x, 1.0f);
    EXPECT_FLOAT_EQ(shapes.size.y, 2.0f);
    EXPECT_TRUE(Near(shapes.offset, {1.0f, -2.0f, 3.5f}));
    EXPECT_TRUE(Near(shapes.plane, {1.0f, 2.0f, 3.0f, 4.0f}));
}

TEST(FieldCodec, QuaternionsTakeEulerDegreesOrComponents) {
    // The JSON shape selects the reading: an array holds three Euler angles in degrees, an object
    // holds the four components by name, so their order in the text is free.
    struct Case {
        const char* value;
        Vector3 direction;
        Vector3 expected;
    };
    // Euler angles turn about Z, then X, then Y. +90 about Y turns +Z into +X; +90 about X turns
    // +Z into -Y; [90, 90, 0] first turns +X about X (no change), then about Y into -Z.
    // {0, sin 45, 0, cos 45} is +90 about Y; {0, 0, 0, 2} normalises to the identity.
    const Case cases[] = {
        {"[0, 90, 0]", kVectorForward, {1.0f, 0.0f, 0.0f}},
        {"[90, 0, 0]", kVectorForward, {0.0f, -1.0f, 0.0f}},
        {"[0, 0, 90]", kVectorRight, {0.0f, 1.0f, 0.0f}},
        {"[90, 90, 0]", kVectorRight, {0.0f, 0.0f, -1.0f}},
        {R"({"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678})", kVectorForward, {1, 0, 0}},
        {R"({"w": 2, "x": 0, "y": 0, "z": 0})", kVectorForward, kVectorForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Stage stage;
        const Quaternion turn =
            stage.Copy<Shapes>(std::string(R"({"type": "Shapes", "turn": )") + c.value + "}").turn;
        // The length needs its own check. With x, y and z at 0, glm's product returns the vector
        // unchanged for any w, so {"w": 2} would pass the direction check even if it had not been
        // normalised.
        EXPECT_NEAR(glm::length(turn), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(turn * c.direction, c.expected));
    }
}

TEST(FieldCodec, CurvesTakeKeysWithOrWithoutTangents) {
    Stage stage;
    const Shapes& flat =
        stage.Copy<Shapes>(R"({"type": "Shapes", "curve": [[1, 2], [0, 0]]})"); // any order
    // The keys were authored with time 1 first, so finding time 0 at index 0 and value 2 at index
    // 1 shows that they were sorted as whole keys.
    ASSERT_EQ(flat.curve.Length(), 2u);
    EXPECT_FLOAT_EQ(flat.curve.Keys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(flat.curve.Keys()[1].value, 2.0f);
    EXPECT_FLOAT_EQ(flat.curve.Keys()[1].inTangent, 0.0f);
    // Flat tangents: the Hermite basis weighs both ends 0.5 at the middle, so (0 + 2) / 2.
    EXPECT_NEAR(flat.curve.Evaluate(0.5f), 1.0f, 1e-6f);

    Stage other;
    // Keys of four numbers carry both tangents. At s = 0.25 the segment gives 0.140625 * 2 +
    // 0.15625 * 2 - 0.046875 * 2 = 0.28125 + 0.3125 - 0.09375 = 0.5.
    const Shapes& line =
        other.Copy<Shapes>(R"({"type": "Shapes", "curve": [[0, 0, 2, 2], [1, 2, 2, 2]]})");
    EXPECT_FLOAT_EQ(line.curve.Keys()[0].outTangent, 2.0f);
    // Tangents equal to the slope (2 per unit) make the segment the straight line 2t.
    EXPECT_NEAR(line.curve.Evaluate(0.25f), 0.5f, 1e-6f);
}

TEST(FieldCodec, GradientsTakeAModeColourKeysAndAlphaKeys) {
    struct Case {
        const char* mode;
        GradientMode expected;
        Color atHalf;
    };
    // Red at 0 to blue at 1, alpha 1 to 0. Blend at 0.5 is halfway on every channel; Fixed takes
    // the first key at or after 0.5, the one at 1.
    const Case cases[] = {{"blend", GradientMode::Blend, {0.5f, 0.0f, 0.5f, 0.5f}},
                          {"fixed", GradientMode::Fixed, {0.0f, 0.0f, 1.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Stage stage;
        // Colour and alpha keys are separate lists with times of their own. The colour inside a
        // key may use either form, so the first is written as hex text and the second as three
        // channels.
        const Gradient& gradient =
            stage
                .Copy<Shapes>(std::string(R"({"type": "Shapes", "gradient": {"mode": ")") + c.mode +
                              R"(", "colors": [[0, "#FF0000"], [1, [0, 0, 1]]],
                                 "alphas": [[0, 1], [1, 0]]}})")
                .gradient;
        EXPECT_EQ(gradient.Mode(), c.expected);
        ASSERT_EQ(gradient.ColorKeys().size(), 2u);
        EXPECT_FLOAT_EQ(gradient.ColorKeys()[1].time, 1.0f);
        ASSERT_EQ(gradient.AlphaKeys().size(), 2u);
        EXPECT_FLOAT_EQ(gradient.AlphaKeys()[0].alpha, 1.0f);
        EXPECT_TRUE(Near(gradient.Evaluate(0.5f), c.atHalf));
    }
}

TEST(FieldCodec, ContainersAndRecordsTakeArraysAndObjects) {
    Stage stage;
    // Combines a vector, a fixed array, a record and a vector of records in one component, with
    // members left out at several depths, so defaults are checked inside nested records as well.
    const Lists& lists = stage.Copy<Lists>(R"({"type": "Lists",
        "counts": [3, 1, 2], "weights": [0.5, 0.25, 0.125], "limits": {"max": 5},
        "stops": [{"label": "Lobby", "floor": 0, "marker": "Leg"}, {"floor": 4}]})");
    EXPECT_EQ(lists.counts, (std::vector<int>{3, 1, 2})); // replaces the default {9}
    EXPECT_EQ(lists.weights, (std::array<float, 3>{0.5f, 0.25f, 0.125f}));
    EXPECT_FLOAT_EQ(lists.limits.min, -1.0f); // left out: the record's default
    EXPECT_FLOAT_EQ(lists.limits.max, 5.0f);
    ASSERT_EQ(lists.stops.size(), 2u);
    EXPECT_EQ(lists.stops[0].label, "Lobby"); // inherited from Stop
    EXPECT_EQ(lists.stops[0].floor, 0);
    // The path starts at the root of the copy even though the reference sits in a record inside a
    // vector. Comparing addresses proves that it names this copy's object and not merely one
    // called Leg.
    EXPECT_EQ(lists.stops[0].marker.Get(), &stage.At("Leg"));
    EXPECT_EQ(lists.stops[1].label, "unnamed");
    EXPECT_EQ(lists.stops[1].floor, 4);
    EXPECT_FALSE(lists.stops[1].marker.IsAlive());

    Stage empty;
    // An empty array is an authored value, unlike a missing field: it clears the default {9}.
    EXPECT_TRUE(empty.Copy<Lists>(R"({"type": "Lists", "counts": []})").counts.empty());
}

TEST(FieldCodec, AComponentTypeTakesOverTheFieldsOfItsBase) {
    Stage stage;
    // Base and derived fields are written side by side in one JSON object, with no nesting to mark
    // which class declared them.
    const SlidingDoor& door =
        stage.Copy<SlidingDoor>(R"({"type": "SlidingDoor", "openSeconds": 2.5, "widthMeters": 3})");
    EXPECT_FLOAT_EQ(door.openSeconds, 2.5f);
    EXPECT_FLOAT_EQ(door.widthMeters, 3.0f);
}

TEST(FieldCodec, ReferencesPointIntoTheCopyByPathsFromItsRoot) {
    Stage stage;
    // All these values are object paths; the declared type decides what is taken from the object
    // found. "." names the root itself, and "Arm" gives the object's Motor for one field and its
    // Transform for another.
    const Links& links = stage.Copy<Links>(R"({"type": "Links",
        "target": "Arm/Hand", "anchor": ".", "motor": "Arm", "waypoints": ["Leg", "Arm/Hand", "Arm"]})");
    EXPECT_EQ(links.target.Get(), &stage.At("Arm/Hand"));
    EXPECT_EQ(links.anchor.Get(), &stage.Root().GetTransform());
    EXPECT_EQ(links.motor.Get(), stage.At("Arm").GetComponent<Motor>());
    ASSERT_EQ(links.waypoints.size(), 3u);
    EXPECT_EQ(links.waypoints[0]->Name(), "Leg");
    EXPECT_EQ(links.waypoints[1]->Name(), "Hand");
    EXPECT_EQ(links.waypoints[2].Get(), &stage.At("Arm").GetTransform());

    // An explicit null and a missing field end up the same, as a reference that is not alive.
    Stage nulls;
    const Links& none = nulls.Copy<Links>(R"({"type": "Links", "target": null, "motor": null})");
    EXPECT_FALSE(none.target.IsAlive());
    EXPECT_FALSE(none.motor.IsAlive());
    EXPECT_FALSE(none.anchor.IsAlive()); // left out
}

TEST(FieldCodec, TemplateReferencesNameTemplatesToCopyLater) {
    Stage stage;
    // Both templates go in before Copy, since that is where everything is compiled and the ids in
    // "thing" are looked up.
    stage.AddTemplate("other", R"({"name": "Other"})");
    stage.AddTemplate("motorized", R"({"name": "Motorized", "components": [
        {"type": "Motor", "rpm": 250}]})");
    const Links& links = stage.Copy<Links>(
        R"({"type": "Links", "anyTemplate": "other", "motorTemplate": "motorized"})");
    // The reference leads to the library's own entry, not to a duplicate of the template.
    EXPECT_EQ(links.anyTemplate.Get(), &stage.Library().Get("other"));
    EXPECT_EQ(links.motorTemplate->Id(), "motorized");

    // The reference's type decides what Instantiate returns: an untyped one gives the new
    // GameObject, and a Motor one gives the Motor on it, already holding the authored rpm of 250.
    GameObject& other = Instantiate(stage.GetWorld(), links.anyTemplate);
    EXPECT_EQ(other.Name(), "Other");
    Motor& motor = Instantiate(stage.GetWorld(), links.motorTemplate);
    EXPECT_EQ(motor.Name(), "Motorized");
    EXPECT_FLOAT_EQ(motor.rpm, 250.0f);

    Stage nulls;
    const Links& none = nulls.Copy<Links>(R"({"type": "Links", "anyTemplate": null})");
    EXPECT_FALSE(none.anyTemplate.IsSet());
    EXPECT_FALSE(none.motorTemplate);
    // Leaving a template reference unset is valid content, so compiling succeeds and the error
    // comes only when code tries to copy from it.
    EXPECT_THROW(Instantiate(nulls.GetWorld(), none.motorTemplate), std::logic_error);
}

TEST(FieldCodec, ABadValueNamesTheFieldAndTheFault) {
    struct Case {
        const char* what;
        const char* component;
        const char* field;
        const char* reason;
    };
    // Field paths grow with the nesting: type name, field, then [index] or a member, as in
    // "Lists.stops[1].floor". An unknown member of a record is reported at the record,
    // "Lists.limits", while an unknown component field or gradient member is reported under its
    // own name. The numeric cases lie just past a limit, such as 256 for level. Messages use the
    // C++ type name, so "long" holds where std::int64_t is long, as on 64-bit Linux.
    const Case cases[] = {
        {"a string for a number", R"({"type": "Scalars", "ratio": "fast"})", "Scalars.ratio",
         "expected a number, got a string"},
        {"a number for a bool", R"({"type": "Scalars", "flag": 1})", "Scalars.flag",
         "expected true or false, got a number"},
        {"a number for a string", R"({"type": "Scalars", "label": 5})", "Scalars.label",
         "expected a string, got a number"},
        {"a number above the type", R"({"type": "Scalars", "level": 256})", "Scalars.level",
         "number 256 is out of range for unsigned char"},
        {"a negative number for an unsigned type", R"({"type": "Scalars", "level": -1})",
         "Scalars.level", "number -1 is out of range for unsigned char"},
        {"a number above int", R"({"type": "Scalars", "count": 3000000000})", "Scalars.count",
         "number 3000000000 is out of range for int"},
        {"a number below int", R"({"type": "Scalars", "count": -2147483649})", "Scalars.count",
         "out of range for int"},
        {"a number just above int64", R"({"type": "Scalars", "big": 9223372036854775808})",
         "Scalars.big", "out of range for long"},
        {"the largest JSON integer for an int64",
         R"({"type": "Scalars", "big": 18446744073709551615})", "Scalars.big",
         "out of range for long"},
        {"a fraction for an integer", R"({"type": "Scalars", "count": 2.5})", "Scalars.count",
         "expected a whole number, got 2.5"},
        {"a name for an enum without names", R"({"type": "Scalars", "gear": "High"})",
         "Scalars.gear", "expected a whole number, got a string"},
        {"an unknown enum name", R"({"type": "Scalars", "finish": "Shiny"})", "Scalars.finish",
         "value 'Shiny' (expected one of Matte, Gloss, Metal)"},
        {"an enum number outside its underlying type", R"({"type": "Scalars", "gear": 300})",
         "Scalars.gear", "out of range"},
        {"a Vector3 of two numbers", R"({"type": "Shapes", "offset": [1, 2]})", "Shapes.offset",
         "expected an array of 3 numbers, got 2 values"},
        {"a Vector2 with a string in it", R"({"type": "Shapes", "size": [1, "x"]})", "Shapes.size",
         "got a string inside it"},
        {"a colour of five numbers", R"({"type": "Shapes", "tint": [1, 1, 1, 1, 1]})",
         "Shapes.tint", "expected an array of 3 to 4 numbers, got 5 values"},
        {"colour text of five digits", R"({"type": "Shapes", "tint": "#12345"})", "Shapes.tint",
         "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12345\""},
        {"colour text with a digit that is not hex", R"({"type": "Shapes", "tint": "#GG0000"})",
         "Shapes.tint", "got \"#GG0000\""},
        {"a colour name", R"({"type": "Shapes", "tint": "red"})", "Shapes.tint", "got \"red\""},
        {"a zero quaternion", R"({"type": "Shapes", "turn": {"x": 0, "y": 0, "z": 0, "w": 0}})",
         "Shapes.turn", "must not be zero"},
        {"a quaternion without w", R"({"type": "Shapes", "turn": {"x": 0, "y": 0, "z": 0}})",
         "Shapes.turn", "'w' is missing or not a number"},
        {"a curve key of three numbers", R"({"type": "Shapes", "curve": [[0, 0], [1, 2, 3]]})",
         "Shapes.curve[1]", "a key has 2 numbers"},
        {"an unknown gradient member", R"({"type": "Shapes", "gradient": {"stops": []}})",
         "Shapes.gradient.stops", "unknown gradient member 'stops'"},
        {"an unknown gradient mode", R"({"type": "Shapes", "gradient": {"mode": "smooth"}})",
         "Shapes.gradient.mode", R"(expected "blend" or "fixed")"},
        {"a bad gradient colour", R"({"type": "Shapes", "gradient": {"colors": [[0, "#12"]]}})",
         "Shapes.gradient.colors[0]", "expected a colour"},
        {"a fixed array of the wrong length", R"({"type": "Lists", "weights": [1, 2]})",
         "Lists.weights", "expected an array of 3 values, got 2 values"},
        {"a vector authored as a number", R"({"type": "Lists", "counts": 3})", "Lists.counts",
         "expected an array, got a number"},
        {"a bad vector element", R"({"type": "Lists", "counts": [1, "two"]})", "Lists.counts[1]",
         "expected a whole number, got a string"},
        {"an unknown record field", R"({"type": "Lists", "limits": {"mid": 1}})", "Lists.limits",
         "unknown field 'mid' of"},
        {"a record authored as a number", R"({"type": "Lists", "limits": 5})", "Lists.limits",
         "expected an object, got a number"},
        {"a bad field of a record in a vector",
         R"({"type": "Lists", "stops": [{"floor": 1}, {"floor": "top"}]})", "Lists.stops[1].floor",
         "expected a whole number, got a string"},
        {"a bad inherited field", R"({"type": "Lists", "stops": [{"label": 3}]})",
         "Lists.stops[0].label", "expected a string, got a number"},
        {"a reference path naming no object", R"({"type": "Links", "target": "Arm/Foot"})",
         "Links.target", "no object at path 'Arm/Foot'"},
        {"a reference to an object without the type", R"({"type": "Links", "motor": "Leg"})",
         "Links.motor", "object 'Leg' has no"},
        {"a reference that is not a path", R"({"type": "Links", "anchor": 3})", "Links.anchor",
         "expected a path of object names, got a number"},
        {"a reference in a vector naming no object",
         R"({"type": "Links", "waypoints": ["Arm", "Tail"]})", "Links.waypoints[1]",
         "no object at path 'Tail'"},
        {"a reference in a record naming no object",
         R"({"type": "Lists", "stops": [{"marker": "Arm/Finger"}]})", "Lists.stops[0].marker",
         "no object at path 'Arm/Finger'"},
        {"an unknown template id", R"({"type": "Links", "anyTemplate": "missing"})",
         "Links.anyTemplate", "unknown template 'missing'"},
        {"a template id that is not a string", R"({"type": "Links", "motorTemplate": 1})",
         "Links.motorTemplate", "expected a template id, got a number"},
        {"a field the type does not declare", R"({"type": "Scalars", "speed": 1})", "Scalars.speed",
         "unknown field 'speed' of Scalars (it has flag, count, level, big, ratio, precise, "
         "label, finish, gear)"},
        {"an inherited field the base does not declare",
         R"({"type": "SlidingDoor", "closeSeconds": 1})", "SlidingDoor.closeSeconds",
         "(it has openSeconds, widthMeters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        const std::optional<ContentError> error = stage.CompileError(c.component);
        // Must be fatal, because the lines below dereference the optional and would be undefined
        // on an empty one.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->File(), "templates/thing.json");
        // The object reported is the one that holds the component, Thing, even when the bad value
        // is a path to some other object.
        EXPECT_EQ(error->ObjectPath(), "Thing");
        EXPECT_EQ(error->Field(), c.field);
        // Matches a part of the reason, so a row can leave out wording that it does not mean to
        // fix, such as how a type is named after "has no".
        EXPECT_THAT(error->Reason(), HasSubstr(c.reason));
        EXPECT_THAT(error->what(), HasSubstr("templates/thing.json"));
        EXPECT_THAT(error->what(), HasSubstr(c.field));
    }
}

// A whole number written as a float beyond the integer's range is refused before any cast.
TEST(FieldCodec, AHugeWholeFloatForAnIntegerIsOutOfRange) {
    // These have no fraction, so a test for whole numbers alone lets them through. Converting a
    // float to an integer type that cannot hold it is undefined in C++, so the range has to be
    // checked on the float itself. 1e19 is past the signed 64-bit range but still below the
    // unsigned limit of about 1.8e19.
    for (const char* value : {"1e20", "-1e20", "1e19"}) {
        SCOPED_TRACE(value);
        Stage stage;
        const std::optional<ContentError> error =
            stage.CompileError(std::string(R"({"type": "Scalars", "count": )") + value + "}");
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Field(), "Scalars.count");
        EXPECT_THAT(error->Reason(), HasSubstr("out of range for int"));
    }
}

} // namespace
} // namespace pulley
