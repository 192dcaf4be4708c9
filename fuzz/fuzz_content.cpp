// Content files are outside data to the loader: any bytes must compile or stop with one
// ContentError, and whatever compiles must instantiate and run.
#include "engine/core/component.h"
#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// EnumNames lists the names in the order of the enumerators, 0 for Calm and 1 for Busy, so a new
// mode needs its name at the matching place and a larger array.
enum class Mode { Calm, Busy };
constexpr std::array<std::string_view, 2> EnumNames(Mode) {
    return {"Calm", "Busy"};
}

struct Stop {
    bool enabled = false;
    float delaySeconds = 0.0f;
    pulley::Ref<pulley::GameObject> target;
    static void Describe(pulley::FieldTable<Stop>& f) {
        f.Field("Enabled", &Stop::enabled)
            .Field("Delay", &Stop::delaySeconds)
            .Field("Target", &Stop::target);
    }
};

class Probe : public pulley::Behaviour {
public:
    static void Describe(pulley::FieldTable<Probe>& f) {
        f.Field("_count", &Probe::_count)
            .Field("_speed", &Probe::_speed)
            .Field("_label", &Probe::_label)
            .Field("_offset", &Probe::_offset)
            .Field("_tint", &Probe::_tint)
            .Field("_turn", &Probe::_turn)
            .Field("_list", &Probe::_list)
            .Field("_limits", &Probe::_limits)
            .Field("_mode", &Probe::_mode)
            .Field("_curve", &Probe::_curve)
            .Field("_gradient", &Probe::_gradient)
            .Field("_target", &Probe::_target)
            .Field("_other", &Probe::_other)
            .Field("_spawn", &Probe::_spawn)
            .Field("_stops", &Probe::_stops);
    }

protected:
    // _speed is whatever number the input gave and the curves may have been left at their
    // defaults, so evaluation must cope with both.
    void Update() override {
        (void)_curve.Evaluate(_speed);
        (void)_gradient.Evaluate(_speed);
        // The reference stays unset when the input names no other probe, so it is tested before
        // use.
        if (_other) {
            (void)_other->Name();
        }
    }

private:
    int _count = 0;
    float _speed = 0.0f;
    std::string _label;
    pulley::Vector3 _offset{0.0f};
    pulley::Color _tint{1.0f};
    pulley::Quaternion _turn{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<int> _list;
    std::array<float, 3> _limits{};
    Mode _mode = Mode::Calm;
    pulley::AnimationCurve _curve;
    pulley::Gradient _gradient;
    pulley::Ref<pulley::Transform> _target;
    pulley::Ref<Probe> _other;
    pulley::TemplateRef<Probe> _spawn;
    std::vector<Stop> _stops;
};

// A fixed template with a Probe on its root gives the input a second template to refer to, for
// example from _spawn.
const char* kOther = R"({"root": {"name": "Other", "components": [{"type": "Probe", "_count": 1}],
  "children": [{"name": "Child"}]}})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Declared first, so it is destroyed last and outlives the library and the world.
    pulley::ScopedLogCapture quiet;
    pulley::ComponentRegistry registry;
    registry.Register<Probe>("Probe");
    pulley::ContentLibrary library(registry);
    library.AddSource(pulley::Template::Kind::Object, "other", "other.json", kOther);
    // The explicit size keeps zero bytes inside the input; an empty input becomes an empty source.
    library.AddSource(pulley::Template::Kind::Object, "fuzz", "fuzz.json",
                      std::string(reinterpret_cast<const char*>(data), size));
    try {
        // ContentError is the one accepted way to fail; another exception type escapes the harness
        // and ends the run.
        library.CompileAll();
    } catch (const pulley::ContentError&) {
        return 0;
    }
    pulley::World world;
    pulley::Instantiate(world, library.Get("fuzz"));
    // Both steps advance by 0.02 while the second argument moves from 0.02 to 0.04, so the second
    // step works on state the first one left.
    world.Step(0.02, 0.02);
    world.Step(0.02, 0.04);
    return 0;
}
