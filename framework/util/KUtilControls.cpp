// The toolbox's default UI controls, built from the engine's widgets the way the UI toolkit's own
// defaults are laid out.
#include "framework/util/KUtil.h"
#include "platform/font/Font.h"
#include "platform/math/Color.h"
#include "platform/resources/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Oskel {
namespace {

const Engine::Vector2 kControlSize{160.0f, 30.0f};
const Engine::Color kLabelColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

Engine::RectTransform* RectOf(Engine::SceneObject* object) {
    return dynamic_cast<Engine::RectTransform*>(object->transform());
}

/// A new control root with its background picture, under `parentRT` keeping its local placement.
Engine::SceneObject* ControlRoot(const char* name, Engine::Sprite* bgSprite, Engine::RectTransform* parentRT,
                                 Engine::Image*& background) {
    Engine::SceneObject* root = Engine::CreateUIObject(name);
    if (parentRT) {
        root->transform()->SetParent(parentRT, false);
    }
    background = root->AddComponent<Engine::Image>();
    background->sprite = bgSprite;
    background->type = Engine::ImageType::Sliced;
    return root;
}

/// A label stretched over `parent`, its corners moved in by the two offsets.
Engine::Text* Label(const char* name, Engine::SceneObject* parent, std::string text,
                    Engine::Vector2 offsetMin, Engine::Vector2 offsetMax) {
    Engine::SceneObject* object = Engine::CreateUIObject(name, parent->transform());
    Engine::RectTransform* rect = KUtil::StretchUiRect(RectOf(object));
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    auto* label = object->AddComponent<Engine::Text>();
    label->text = std::move(text);
    label->color = kLabelColor;
    return label;
}

/// A 160 × 30 control root whose selectable of type T shows its state on the background.
template <class T>
T* SelectableControl(const char* name, Engine::Sprite* bgSprite, Engine::RectTransform* parentRT) {
    Engine::Image* background = nullptr;
    Engine::SceneObject* root = ControlRoot(name, bgSprite, parentRT, background);
    RectOf(root)->SetSizeDelta(kControlSize);
    T* selectable = root->AddComponent<T>();
    selectable->targetGraphic = background;
    return selectable;
}

}  // namespace

Engine::SceneObject* KUtil::MakeDefaultButton(Engine::Sprite* bgSprite, Engine::RectTransform* parentRT) {
    Engine::SceneObject* root =
        SelectableControl<Engine::Button>("Button", bgSprite, parentRT)->sceneObject();
    Engine::Text* label = Label("Text", root, "Button", Engine::Vector2::zero, Engine::Vector2::zero);
    label->alignment = Engine::TextAnchor::MiddleCenter;
    return root;
}

Engine::SceneObject* KUtil::MakeDefaultPanel(Engine::Sprite* bgSprite, Engine::RectTransform* parentRT) {
    Engine::Image* background = nullptr;
    Engine::SceneObject* root = ControlRoot("Panel", bgSprite, parentRT, background);
    StretchUiRect(RectOf(root));
    background->color = Engine::Color(1.0f, 1.0f, 1.0f, 100.0f / 255.0f);
    return root;
}

Engine::SceneObject* KUtil::MakeDefaultTextInput(Engine::Sprite* bgSprite, Engine::RectTransform* parentRT) {
    auto* field = SelectableControl<Engine::InputField>("InputField", bgSprite, parentRT);
    Engine::SceneObject* root = field->sceneObject();
    // The engine has one built-in font, the bundled one: it stands where a toolkit would name its own.
    Engine::Font* builtin = Engine::Font::Default();
    Engine::Text* placeholder = Label("Placeholder", root, "Enter text...", {10.0f, 6.0f}, {-10.0f, -7.0f});
    placeholder->font = builtin;
    placeholder->fontStyle = Engine::FontStyle::Italic;
    placeholder->color.a = 0.5f;
    Engine::Text* text = Label("Text", root, "", {10.0f, 6.0f}, {-10.0f, -7.0f});
    text->font = builtin;
    text->supportRichText = false;
    field->textComponent = text;
    field->placeholder = placeholder;
    return root;
}

}  // namespace Oskel
