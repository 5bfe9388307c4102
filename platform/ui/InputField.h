#pragma once

#include <cstddef>
#include <string>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace Engine {

/// Standard shows the text as it is; Password shows one '*' per code point.
enum class InputContentType { Standard, Password };
BOOST_DESCRIBE_ENUM(InputContentType, Standard, Password)

/// A one-line text entry. Clicking it (or selecting it) focuses it; while focused, its Update
/// consumes the frame's typed text (Input::inputString: text, '\b' Backspace, '\n' Return) and the
/// Delete, Left, Right, Home and End keys, editing at the caret (positions count code points, so a
/// Hangul syllable is one step). Return, or losing the selection, ends the edit: onEndEdit runs
/// with the text. `characterLimit` (0: none) caps the length in code points; typed text beyond it
/// is dropped.
///
/// The label (`textComponent`) shows the text, or asterisks for Password, and the `placeholder` is
/// shown only while the text is empty. Edits redraw the label at once; other changes (a new
/// content type) reach it in LateUpdate, or at once with ForceLabelUpdate.
class InputField : public Selectable, public IPointerClickHandler {
public:
    static constexpr char kAsterisk = '*';

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    InputContentType contentType = InputContentType::Standard;
    int characterLimit = 0;
    bool readOnly = false;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to the limit); the caret goes to its end. onValueChanged runs when
    /// it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    /// Code points before the caret, 0 to the text's length.
    int caretPosition() const { return static_cast<int>(caret_); }
    void SetCaretPosition(int position);

    bool isFocused() const { return focused_; }
    bool TakesNavigationKeys() const override { return focused_; }
    void ActivateInputField();
    /// Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();
    /// Redraws the label from the current text and content type now.
    void ForceLabelUpdate();
    /// What the label shows for the current text (masked for Password).
    std::string DisplayText() const;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

private:
    void Update() override;
    void LateUpdate() override;
    void OnControlDisable() override;

    void Assign(std::string text, bool notify);
    void Insert(std::string_view typed);
    void Backspace();
    void DeleteForward();
    void UpdateLabel();

    std::string text_;
    std::size_t caret_ = 0;
    bool focused_ = false;

    BOOST_DESCRIBE_CLASS(InputField, (Selectable),
                         (textComponent, placeholder, contentType, characterLimit, readOnly), (), (text_))
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::InputContentType);
ENGINE_REFLECT_DECLARE(Engine::InputField);
