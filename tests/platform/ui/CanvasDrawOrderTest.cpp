#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/CachedCast.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Text.h"
#include "tests/support/UITestScene.h"

namespace Engine {
namespace {

using Testing::UITestScene;

class CanvasDrawOrderTest : public UITestScene {
protected:
    std::vector<std::string> DrawOrder() const {
        std::vector<std::string> names;
        for (const Graphic* graphic : canvas->GraphicsInDrawOrder()) {
            names.push_back(graphic->sceneObject()->name());
        }
        return names;
    }
};

// A nested canvas hides its subtree while disabled, graphics on its own object included, whatever
// the order of the components on that object; its first running canvas is the one that counts.
TEST_F(CanvasDrawOrderTest, ADisabledNestedCanvasHidesItsSubtree) {
    Panel("Back", {0, 0, 800, 600});
    Image* popupImage = Panel("Popup", {100, 100, 200, 200});
    SceneObject* popup = popupImage->sceneObject();
    auto* nested = popup->AddComponent<Canvas>();  // after the image on the same object
    Panel("Button", {120, 120, 50, 50}, popup);
    Panel("Front", {0, 0, 10, 10});
    host.RunFrames(1);
    const std::vector<std::string> all{"Back", "Popup", "Button", "Front"};
    EXPECT_EQ(DrawOrder(), all);

    nested->SetEnabled(false);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Back", "Front"}));
    // A second, running canvas on the object does not show it: the first one decides.
    auto* second = popup->AddComponent<Canvas>();
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Back", "Front"}));
    nested->SetEnabled(true);
    second->SetEnabled(false);
    EXPECT_EQ(DrawOrder(), all);
    // Destroyed, the first one no longer counts and the second (disabled) one hides the popup.
    Object::DestroyImmediate(nested);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Back", "Front"}));
}

// The canvases keep their draw order between changes; every kind of change to the shape of the
// scene shows in the very next query, without a frame in between.
TEST_F(CanvasDrawOrderTest, EveryChangeToTheTreeShowsAtOnce) {
    Image* back = Panel("Back", {0, 0, 800, 600});
    Image* window = Panel("Window", {100, 100, 200, 200});
    Panel("Button", {120, 120, 50, 50}, window->sceneObject());
    Image* front = Panel("Front", {0, 0, 10, 10});
    SceneObject* otherObject = CreateUIObject("Other");
    auto* other = otherObject->AddComponent<Canvas>();
    host.RunFrames(1);
    ASSERT_EQ(DrawOrder(), (std::vector<std::string>{"Back", "Window", "Button", "Front"}));

    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"an object turned off", [&] { window->sceneObject()->SetActive(false); }, {"Back", "Front"}},
        {"and on again",
         [&] { window->sceneObject()->SetActive(true); },
         {"Back", "Window", "Button", "Front"}},
        {"a graphic disabled", [&] { back->SetEnabled(false); }, {"Window", "Button", "Front"}},
        {"a new element",
         [&] {
             Panel("Late", {0, 0, 5, 5});
         },
         {"Window", "Button", "Front", "Late"}},
        {"reordered",
         [&] { front->transform()->SetAsFirstSibling(); },
         {"Front", "Window", "Button", "Late"}},
        {"moved to another canvas",
         [&] { window->transform()->SetParent(otherObject->transform()); },
         {"Front", "Late"}},
        {"destroyed", [&] { Object::DestroyImmediate(front->sceneObject()); }, {"Late"}},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(DrawOrder(), c.expected) << c.change;
    }
    std::vector<std::string> moved;
    for (const Graphic* graphic : other->GraphicsInDrawOrder()) {
        moved.push_back(graphic->sceneObject()->name());
    }
    EXPECT_EQ(moved, (std::vector<std::string>{"Window", "Button"}));

    // The roots follow their sorting order, a plain field, as soon as it is set.
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{canvas, other}));
    canvas->sortingOrder = 5;
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{other, canvas}));
    other->SetEnabled(false);
    EXPECT_EQ(Canvas::RootCanvasesInDrawOrder(), (std::vector<Canvas*>{canvas}));
}

// Something that is a component and a handler: the handler part lies at an offset in the object.
class ClickCounter : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    int clicks = 0;
};

TEST_F(CanvasDrawOrderTest, CachedCastAgreesWithDynamicCast) {
    SceneObject* object = CreateUIObject("Mixed", canvasObject->transform());
    object->AddComponent<Image>();
    object->AddComponent<ClickCounter>();
    SceneObject* plain = SceneObject::Create("Plain");
    object->AddComponent<Text>();
    std::vector<Component*> components;
    for (SceneObject* owner : {object, plain, canvasObject}) {
        owner->ForEachComponent<Component>([&](Component* c) { components.push_back(c); });
    }
    // Twice: the first look learns each type, the second answers from memory.
    for (int pass = 0; pass < 2; ++pass) {
        for (Component* component : components) {
            const std::string what = std::string(typeid(*component).name()) + " pass " + std::to_string(pass);
            EXPECT_EQ(CachedCast<Graphic>(component), dynamic_cast<Graphic*>(component)) << what;
            EXPECT_EQ(CachedCast<Canvas>(component), dynamic_cast<Canvas*>(component)) << what;
            EXPECT_EQ(CachedCast<RectTransform>(component), dynamic_cast<RectTransform*>(component)) << what;
            EXPECT_EQ(CachedCast<IPointerClickHandler>(component),
                      dynamic_cast<IPointerClickHandler*>(component))
                << what;
            const Component* constant = component;
            EXPECT_EQ(CachedCast<const Transform>(constant), dynamic_cast<const Transform*>(constant))
                << what;
        }
    }
    EXPECT_EQ(CachedCast<Graphic>(static_cast<Component*>(nullptr)), nullptr);
    auto* handler =
        CachedCast<IPointerClickHandler>(static_cast<Component*>(object->GetComponent<ClickCounter>()));
    ASSERT_NE(handler, nullptr);
    PointerEventData data;
    handler->OnPointerClick(data);
    EXPECT_EQ(object->GetComponent<ClickCounter>()->clicks, 1);
}

}  // namespace
}  // namespace Engine
