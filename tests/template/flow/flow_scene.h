// A world with the render state (virtual cameras, brains, effects), stepped in frames of
// 0.125 s (a binary fraction, so waits of 0.5 s end after exactly four frames), and a content
// library that knows the engine's render types and the game flow's components.
#pragma once

#include "engine/core/component_registry.h"
#include "engine/core/content_library.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/render/render_server.h"
#include "template/flow/template_flow_components.h"
#include "tests/support/stepper.h"

#include <stdexcept>
#include <string>

namespace Talvo::PrototypeTemplate::testing {

class FlowScene {
public:
    FlowScene() {
        pulley::RegisterRenderComponents(registry);
        RegisterTemplateFlowComponents(registry);
    }

    pulley::World world;
    pulley::RenderServer& render = world.EmplaceServer<pulley::RenderServer>(world);
    pulley::testing::Stepper stepper{world, 0.125};
    pulley::ComponentRegistry registry;
    pulley::ContentLibrary library{registry};

    void Add(const std::string& id, const std::string& json) {
        library.AddSource(pulley::Template::Kind::Object, id, id + ".json", json);
    }
    pulley::GameObject& Build(const std::string& id) {
        library.CompileAll();
        return pulley::Instantiate(world, library.Get(id));
    }
    void Frame() { stepper.Frame(); }
    void Frames(int count) { stepper.Frames(count); }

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
    /// Live objects named `name`, anywhere in the world.
    std::size_t CountNamed(const std::string& name) const {
        std::size_t count = 0;
        for (const pulley::GameObject* object : world.Objects()) {
            count += object->Name() == name ? 1 : 0;
        }
        return count;
    }
};

} // namespace Talvo::PrototypeTemplate::testing
