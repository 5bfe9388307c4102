#pragma once

#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace Engine {

struct DropdownOption {
    std::string text;
    Ref<Sprite> image;
};
BOOST_DESCRIBE_STRUCT(DropdownOption, (), (text, image))

/// A choice among `options`: the caption shows the chosen option's text; a click opens a list of
/// every option under the pointer-blocking layer of its root canvas, drawn on top of the rest of
/// that canvas. Clicking an item picks it and closes the list; clicking anywhere else closes it.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<DropdownOption> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    /// Height of one list item, canvas units.
    float itemHeight = 30.0f;
    /// Colours and size of the list.
    Color listColor = Color::white;
    Color itemTextColor{0.196f, 0.196f, 0.196f, 1.0f};
    int itemFontSize = 14;
    UIEvent<int> onValueChanged;

    int value() const { return value_; }
    /// Clamped to the options; onValueChanged runs when it changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    /// Shows the chosen option in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool isShowing() const { return list_.get() != nullptr; }
    /// The open list's root object, or null.
    SceneObject* listObject() const { return list_.get(); }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void OnControlEnable() override;
    void OnControlDisable() override;
    void Set(int value, bool notify);

    int value_ = 0;
    Ref<SceneObject> list_;
    Ref<SceneObject> blocker_;

    BOOST_DESCRIBE_CLASS(Dropdown, (Selectable),
                         (options, captionText, captionImage, itemHeight, listColor, itemTextColor,
                          itemFontSize),
                         (), (value_))
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::DropdownOption);
ENGINE_REFLECT_DECLARE(Engine::Dropdown);
