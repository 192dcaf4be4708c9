/*
 * Tests the window base class without any opening or closing animation, so that its status
 * changes, its input switches and its image fades can be checked on their own. InstantWindow is
 * registered under its JSON type name, built with a canvas, a canvas group and two images, and put
 * into the closed state by Init. Open and Close then run through their statuses inside the call,
 * while the fades need frames. Subscribers either record the statuses or look at the window's
 * state at the moment of a notification.
 */
#include "base-kit/Utils/precondition.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "template/ui/window_impl.h"
#include "tests/template/ui/template_ui_scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;
using WVS = WindowVisibilityStatus;

// The status machine alone: a window whose animations end at once (the base's defaults).
class InstantWindow : public WindowImpl {
public:
    static void Describe(pulley::FieldTable<InstantWindow>& fields) {
        // Takes over the base's field table, through which the JSON below can set _canvas,
        // _canvasGroup and _imagesToFade on this type.
        fields.Inherit<WindowImpl>();
    }
    // A window starts with status 0, which is Opening, so it has to be moved to Closed before Open
    // will do anything.
    void Init() { WindowClosed(); }
};

constexpr const char* kWindow = R"({"root": {
  "name": "Window",
  "components": [
    {"type": "Canvas"}, {"type": "CanvasGroup"},
    {"type": "InstantWindow", "_canvas": ".", "_canvasGroup": ".",
     "_imagesToFade": ["Backdrop", "Badge"]}],
  "children": [
    {"name": "Backdrop", "components": [{"type": "Image", "_color": "#00000080"}]},
    {"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]
}})";

// Registers the type before Build meets its name in the JSON, and returns the same scene so that
// this can happen inside the initializer of root.
testing::TemplateUiScene& WithInstantWindow(testing::TemplateUiScene& scene) {
    scene.registry.Register<InstantWindow>("InstantWindow");
    return scene;
}

class WindowImplTest : public ::testing::Test {
protected:
    testing::TemplateUiScene scene;
    pulley::GameObject& root = WithInstantWindow(scene).Build("window", kWindow);
    InstantWindow& window = *root.GetComponent<InstantWindow>();
    pulley::Canvas& canvas = *root.GetComponent<pulley::Canvas>();
    pulley::CanvasGroup& group = *root.GetComponent<pulley::CanvasGroup>();
    pulley::Image& backdrop = testing::TemplateUiScene::Get<pulley::Image>(root, "Backdrop");
    pulley::Image& badge = testing::TemplateUiScene::Get<pulley::Image>(root, "Badge");
    testing::StatusLog log;
};

TEST_F(WindowImplTest, AWindowOpensAndClosesThroughItsFourStatuses) {
    EXPECT_EQ(window.VisibilityStatus(), WVS::Opening) << "the enumeration's 0 before Init";
    log.Watch(window);
    window.Init();
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Closed))
        << "a subscriber already present hears Init";
    EXPECT_FALSE(canvas.IsEnabled());
    EXPECT_FALSE(group.IsEnabled());

    window.Open();
    EXPECT_TRUE(canvas.IsEnabled());
    window.Close();
    EXPECT_FALSE(canvas.IsEnabled());
    EXPECT_THAT(log.statuses,
                ElementsAre(WVS::Closed, WVS::Opening, WVS::Opened, WVS::Closing, WVS::Closed));
}

TEST_F(WindowImplTest, OpenAndCloseOutsideTheirStatusesAreIgnoredSilently) {
    window.Init();
    // The log attaches after Init, so the Closed that Init reports does not hide whether the
    // ignored Close stays silent.
    log.Watch(window);
    window.Close();
    EXPECT_TRUE(log.statuses.empty()) << "Close on a closed window";
    window.Open();
    window.Open();
    EXPECT_THAT(log.statuses, ElementsAre(WVS::Opening, WVS::Opened)) << "Open on an open window";
}

TEST_F(WindowImplTest, AfterTheFirstClosingTheCanvasGroupStaysOff) {
    window.Init();
    window.Open();
    EXPECT_FALSE(group.IsEnabled()) << "opening never switches the group back on";
    // These flags are back to true although the group component itself is disabled.
    EXPECT_TRUE(group.Interactable());
    EXPECT_TRUE(group.BlocksRaycasts());
}

TEST_F(WindowImplTest, ClosingDropsInputBeforeItNotifies) {
    window.Init();
    window.Open();
    // Both start as true, so the test also fails if the subscriber is never called with Closing.
    bool interactableWhenClosing = true;
    bool blockingWhenClosing = true;
    window.SubscribeOnVisibilityStatusChanged([&](IWindow& w) {
        if (w.VisibilityStatus() == WVS::Closing) {
            interactableWhenClosing = group.Interactable();
            blockingWhenClosing = group.BlocksRaycasts();
        }
    });
    window.Close();
    EXPECT_FALSE(interactableWhenClosing);
    EXPECT_FALSE(blockingWhenClosing);
}

TEST_F(WindowImplTest, ImagesStartEveryOpeningTransparentAndFadeInOverHalfASecondOfRealTime) {
    scene.world.GetClock().SetTimeScale(0.0f); // the fades run on unscaled time
    window.Init();
    // The second round starts after a complete fade and a close, which shows that an opening does
    // not carry over the alpha of the one before.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        window.Open();
        EXPECT_EQ(backdrop.RendererAlpha(), 0.0f);
        EXPECT_EQ(badge.RendererAlpha(), 0.0f);
        // A linear fade over 0.5 s in frames of 0.125 s: 0.25 after one frame, 0.5 after two.
        scene.Frame();
        EXPECT_FLOAT_EQ(backdrop.RendererAlpha(), 0.25f);
        scene.Frame();
        EXPECT_FLOAT_EQ(badge.RendererAlpha(), 0.5f);
        // Four frames of 0.125 s make up the full 0.5 s, so the alpha has arrived at exactly 1.
        scene.Frames(2);
        EXPECT_EQ(backdrop.RendererAlpha(), 1.0f);
        // The fade changes the renderer's alpha, not the image's colour: the authored 80 in
        // hexadecimal is still 128 of 255.
        EXPECT_EQ(backdrop.GetColor(), pulley::Color(0.0f, 0.0f, 0.0f, 128.0f / 255.0f))
            << "the authored colour is kept";
        window.Close();
        EXPECT_EQ(backdrop.RendererAlpha(), 0.0f) << "closing hides the images at once";
    }
}

TEST_F(WindowImplTest, ClosingStopsAFadeInStillRunning) {
    window.Init();
    window.Open();
    scene.Frame();
    // Makes sure a fade is really under way, so that the check after Close shows it was stopped.
    ASSERT_TRUE(badge.IsFading());
    window.Close();
    EXPECT_FALSE(badge.IsFading());
    // Four frames would be enough for a whole fade; one that had survived Close would have raised
    // the alpha by now.
    scene.Frames(4);
    EXPECT_EQ(badge.RendererAlpha(), 0.0f);
}

TEST_F(WindowImplTest, ASubscribersExceptionLeavesTheCallAfterTheStatusIsStored) {
    window.Init();
    window.SubscribeOnVisibilityStatusChanged([](IWindow& w) {
        if (w.VisibilityStatus() == WVS::Opening) {
            throw std::runtime_error("subscriber failed");
        }
    });
    EXPECT_THROW(window.Open(), std::runtime_error);
    // The exception cuts Open short, so the window stays at Opening and does not go on to Opened.
    EXPECT_EQ(window.VisibilityStatus(), WVS::Opening);
}

TEST_F(WindowImplTest, AnEmptySubscriberIsRefused) {
    try {
        window.SubscribeOnVisibilityStatusChanged(WindowEvents());
        // Reached only if the subscription is accepted. The exact message is compared as well, so
        // changing its text breaks this test.
        FAIL() << "expected a null-argument error";
    } catch (const Kit::BaseKit::Utils::NullArgumentError& e) {
        EXPECT_STREQ(e.what(), "Object is null");
    }
}

} // namespace
} // namespace Talvo::PrototypeTemplate
