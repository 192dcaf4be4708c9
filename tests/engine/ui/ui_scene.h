// A world with the input and interface servers on a portrait phone screen, with helpers that
// build UI objects and feed the pointer one frame at a time, as the headless backend would.
#pragma once

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_server.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_server.h"
#include "tests/support/stepper.h"

#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace glm {
// Readable failure messages for positions and colours.
inline void PrintTo(const vec2& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const vec4& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
} // namespace glm

namespace pulley {
inline void PrintTo(const UiRect& r, std::ostream* out) {
    *out << "{min (" << r.min.x << ", " << r.min.y << "), size (" << r.size.x << ", " << r.size.y
         << ")}";
}
} // namespace pulley

namespace pulley::testing {

/// A box of `size` canvas units whose pivot sits `position` away from `anchor` (anchors at one
/// point, pivot at the same fraction of the box as the anchor).
inline RectLayout Box(Vector2 anchor, Vector2 position, Vector2 size) {
    RectLayout layout;
    layout.anchorMin = anchor;
    layout.anchorMax = anchor;
    layout.pivot = anchor;
    layout.anchoredPosition = position;
    layout.sizeDelta = size;
    return layout;
}

inline RectTransform& ApplyLayout(GameObject& object, const RectLayout& layout) {
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = &object.AddComponent<RectTransform>();
    }
    rect->SetAnchorMin(layout.anchorMin);
    rect->SetAnchorMax(layout.anchorMax);
    rect->SetPivot(layout.pivot);
    rect->SetAnchoredPosition(layout.anchoredPosition);
    rect->SetSizeDelta(layout.sizeDelta);
    return *rect;
}

class UiScene {
public:
    /// The default screen matches the canvases' default reference resolution: one canvas unit is
    /// one pixel. Frames last 0.125 s, a binary fraction, so fade arithmetic is exact.
    explicit UiScene(int screenWidth = 1080, int screenHeight = 1920, double deltaSeconds = 0.125)
        : stepper(world, deltaSeconds) {
        input.State().SetScreen(screenWidth, screenHeight, 440.0f);
        input.SetPump([this](InputState& state) {
            if (_events) {
                auto events = std::move(_events);
                _events = nullptr;
                events(state);
            }
        });
    }

    World world;
    InputServer& input = world.EmplaceServer<InputServer>(world);
    UiServer& ui = world.EmplaceServer<UiServer>(world);
    Stepper stepper;

    GameObject& AddCanvas(std::string name, int sortOrder = 0, Transform* parent = nullptr) {
        GameObject& object = world.CreateObject(std::move(name), parent);
        object.AddComponent<Canvas>().SetSortOrder(sortOrder);
        return object;
    }

    GameObject& AddEventSystem() {
        GameObject& object = world.CreateObject("EventSystem");
        object.AddComponent<UiEventSystem>();
        return object;
    }

    /// An image laid out by `layout` under `parent`.
    Image& AddImage(std::string name, GameObject& parent, const RectLayout& layout) {
        GameObject& object = world.CreateObject(std::move(name), &parent.GetTransform());
        ApplyLayout(object, layout);
        return object.AddComponent<Image>();
    }

    /// An image with a button on the same object, as buttons are usually built.
    Button& AddButton(std::string name, GameObject& parent, const RectLayout& layout) {
        Image& image = AddImage(std::move(name), parent, layout);
        return image.GetGameObject().AddComponent<Button>();
    }

    /// Runs one frame; `events` are fed to the input state right after its BeginFrame.
    void Frame(std::function<void(InputState&)> events = {}) {
        _events = std::move(events);
        stepper.Frame();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    void MouseDown(Vector2 position) {
        Frame([position](InputState& s) {
            s.PointerMoved(position);
            s.PointerButton(0, true);
        });
    }
    void MouseUp(Vector2 position) {
        Frame([position](InputState& s) {
            s.PointerMoved(position);
            s.PointerButton(0, false);
        });
    }
    void MouseClick(Vector2 position) {
        MouseDown(position);
        MouseUp(position);
    }
    void Touch(int fingerId, TouchPhase phase, Vector2 position) {
        Frame([=](InputState& s) { s.Touch(fingerId, phase, position); });
    }

private:
    std::function<void(InputState&)> _events;
};

} // namespace pulley::testing
