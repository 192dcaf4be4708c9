// A portrait phone world with the servers the interface components need (input, interface,
// tweens, render state), a content library that knows the engine's and the template's interface
// types, and helpers that build objects from authored JSON and record window statuses.
#pragma once

#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/template.h"
#include "engine/render/render_components.h"
#include "engine/render/render_server.h"
#include "engine/tween/tween_server.h"
#include "engine/ui/ui_components.h"
#include "template/ui/template_ui_components.h"
#include "template/ui/window.h"
#include "tests/engine/ui/ui_scene.h"

#include <string>
#include <vector>

namespace Talvo::PrototypeTemplate::testing {

class TemplateUiScene : public pulley::testing::UiScene {
public:
    /// Frames of 0.125 s (a binary fraction, so tween and fade arithmetic is exact) on a
    /// 1080 x 1920 screen, where one canvas unit is one pixel.
    explicit TemplateUiScene(int screenWidth = 1080, int screenHeight = 1920)
        : UiScene(screenWidth, screenHeight) {
        pulley::RegisterUiComponents(registry);
        pulley::RegisterRenderComponents(registry);
        RegisterTemplateUiComponents(registry);
    }

    pulley::TweenServer& tweens = world.EmplaceServer<pulley::TweenServer>(world);
    pulley::RenderServer& render = world.EmplaceServer<pulley::RenderServer>(world);
    pulley::ComponentRegistry registry;
    pulley::ContentLibrary library{registry};

    /// Compiles `json` (a template file's text) as template `id` and builds a copy of it.
    pulley::GameObject& Build(const std::string& id, const std::string& json) {
        library.AddSource(pulley::Template::Kind::Object, id, id + ".json", json);
        library.CompileAll();
        return pulley::Instantiate(world, library.Get(id));
    }

    /// The object at `path` below `root` ("Panel/Next").
    static pulley::GameObject& Find(pulley::GameObject& root, const std::string& path) {
        pulley::Transform* found = root.GetTransform().Find(path);
        if (found == nullptr) {
            throw std::logic_error("no object at " + path);
        }
        return found->GetGameObject();
    }

    template <class C>
    static C& Get(pulley::GameObject& root, const std::string& path) {
        C* component = Find(root, path).GetComponent<C>();
        if (component == nullptr) {
            throw std::logic_error("no such component at " + path);
        }
        return *component;
    }
};

/// Every status a window reports, in order.
struct StatusLog {
    std::vector<WindowVisibilityStatus> statuses;

    void Watch(IWindow& window) {
        window.SubscribeOnVisibilityStatusChanged(
            [this](IWindow& changed) { statuses.push_back(changed.VisibilityStatus()); });
    }
};

} // namespace Talvo::PrototypeTemplate::testing

namespace Talvo::PrototypeTemplate {
inline void PrintTo(WindowVisibilityStatus status, std::ostream* out) {
    *out << WindowVisibilityStatusName(status);
}
} // namespace Talvo::PrototypeTemplate
