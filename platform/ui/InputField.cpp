/*
 * A focused field turns each frame's typed text and editing keys into changes of one UTF-8 string
 * and a caret counted in code points. Edits decode the string to UTF-32, change it by index and
 * encode it back, since a byte index could fall inside a character. The new text is stored and the
 * label redrawn before onValueChanged runs, so a listener sees the finished state. Clicks and
 * selection lead to ActivateInputField; Return, deselection and disabling lead to
 * DeactivateInputField, whose focus check allows one onEndEdit per edit.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <vector>

#include "platform/input/Input.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/Utf8.h"

ENGINE_REFLECT_DEFINE(Engine::InputContentType);
ENGINE_REFLECT_DEFINE(Engine::InputField);

namespace Engine {

namespace {

std::u32string Decode(std::string_view text) {
    std::u32string points;
    for (char32_t c : Utf8::CodePoints(text)) {
        points.push_back(c);
    }
    return points;
}

std::string Encode(std::u32string_view points) {
    std::string text;
    for (char32_t c : points) {
        Utf8::Append(text, c);
    }
    return text;
}

}  // namespace

void InputField::Assign(std::string text, bool notify) {
    std::u32string points = Decode(text);
    if (characterLimit > 0 && points.size() > static_cast<std::size_t>(characterLimit)) {
        points.resize(static_cast<std::size_t>(characterLimit));
    }
    std::string cut = Encode(points);
    caret_ = points.size();
    // The comparison uses the cut text: with "abc" stored and a limit of 3, assigning "abcd"
    // raises no event. The caret has still moved to the end, so the label is redrawn.
    if (cut == text_) {
        UpdateLabel();
        return;
    }
    text_ = std::move(cut);
    UpdateLabel();
    if (notify) {
        onValueChanged.Invoke(text_);
    }
}

void InputField::SetText(std::string text) {
    Assign(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Assign(std::move(text), false);
}

void InputField::SetCaretPosition(int position) {
    const auto length = static_cast<int>(Utf8::Length(text_));
    caret_ = static_cast<std::size_t>(std::clamp(position, 0, length));
    UpdateLabel();
}

std::string InputField::DisplayText() const {
    if (contentType == InputContentType::Password) {
        // One asterisk per code point lets the same caret index fit both the masked and the plain
        // text.
        return std::string(Utf8::Length(text_), kAsterisk);
    }
    return text_;
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent.get()) {
        // The user's text is shown as typed: markup in it must not turn into styling.
        label->supportRichText = false;
        label->text = DisplayText();
        label->SetCaret(focused_ ? static_cast<int>(caret_) : -1);
    }
    if (Graphic* hint = placeholder.get()) {
        // This depends on the text alone, so an empty field keeps its placeholder while focused.
        hint->SetEnabled(text_.empty());
    }
}

void InputField::ForceLabelUpdate() {
    UpdateLabel();
}

void InputField::ActivateInputField() {
    // A click on a field that is already focused returns here and leaves the caret where it was.
    if (focused_ || !IsActive() || !IsInteractable()) {
        return;
    }
    focused_ = true;
    caret_ = Utf8::Length(text_);
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before the event, so a listener that disables or deactivates the field does not
    // raise onEndEdit again.
    focused_ = false;
    UpdateLabel();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == 0) {
        ActivateInputField();
    }
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnControlDisable() {
    DeactivateInputField();
}

// Applies the whole batch to a decoded copy and raises at most one event. With "ab", the caret at
// 1 and "x\by" typed, x goes in and out again, then y goes in: "ayb", caret 2.
void InputField::Insert(std::string_view typed) {
    std::u32string points = Decode(text_);
    const std::u32string before = points;
    for (char32_t c : Utf8::CodePoints(typed)) {
        if (c == U'\b') {
            if (caret_ > 0 && caret_ <= points.size()) {
                points.erase(caret_ - 1, 1);
                --caret_;
            }
        } else if (c == U'\n' || c == U'\r') {
            // Anything typed after Return in the same frame is dropped: "ab\ncd" inserts only
            // "ab".
            break;  // ends the edit: handled by the caller
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (characterLimit <= 0 || points.size() < static_cast<std::size_t>(characterLimit)) {
            caret_ = std::min(caret_, points.size());
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(caret_), c);
            ++caret_;
        }
    }
    if (points != before) {
        text_ = Encode(points);
        UpdateLabel();
        onValueChanged.Invoke(text_);
    }
}

void InputField::DeleteForward() {
    std::u32string points = Decode(text_);
    // At the end of the text there is nothing to delete. Elsewhere the caret index stays, as only
    // what follows it moves.
    if (caret_ < points.size()) {
        points.erase(caret_, 1);
        text_ = Encode(points);
        UpdateLabel();
        onValueChanged.Invoke(text_);
    }
}

void InputField::Update() {
    if (!focused_) {
        return;
    }
    // Read even when the field is read only, because a Return in it must still end the edit.
    const std::string typed = Input::inputString();
    if (!readOnly) {
        Insert(typed);
        if (Input::GetKeyDown(KeyCode::Delete)) {
            DeleteForward();
        }
    }
    // Measured after the edits above, so Right and End stop at the new end.
    const std::size_t length = Utf8::Length(text_);
    if (Input::GetKeyDown(KeyCode::LeftArrow) && caret_ > 0) {
        --caret_;
    }
    if (Input::GetKeyDown(KeyCode::RightArrow) && caret_ < length) {
        ++caret_;
    }
    if (Input::GetKeyDown(KeyCode::Home)) {
        caret_ = 0;
    }
    if (Input::GetKeyDown(KeyCode::End)) {
        caret_ = length;
    }
    UpdateLabel();
    // Tested last, so onEndEdit receives the characters typed before Return in this frame.
    if (typed.find('\n') != std::string::npos || typed.find('\r') != std::string::npos) {
        DeactivateInputField();
    }
}

void InputField::LateUpdate() {
    // There is no focus check here, so an unfocused field also picks up a changed content type or
    // label.
    UpdateLabel();
}

}  // namespace Engine
