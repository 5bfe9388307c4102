/*
 * Connects the login screen's buttons to the network login, the password mask and quitting, and
 * offers a static check for typed text. Awake adds the listeners, and each enabling of the panel
 * empties both input fields.
 */
#include "school/LogInPanel.h"

#include "framework/shell/KLogger.h"
#include "platform/host/Application.h"
#include "platform/reflect/Reflect.h"
#include "platform/text/Utf8.h"
#include "school/NetworkManager.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::LogInPanel);

namespace Oskel::Pennyroad {

void LogInPanel::Awake() {
    // The listeners that need the panel capture this Ref instead of a bare pointer, and test what
    // get() returns before using it.
    const Engine::Ref<LogInPanel> self(this);
    if (loginButton) {
        loginButton->onClick.AddListener([] { NetworkManager::AndroidLogin(false); });
    }
    if (guestButton) {
        guestButton->onClick.AddListener([] { NetworkManager::AndroidLogin(true); });
    }
    if (viewPassword) {
        viewPassword->onClick.AddListener([self] {
            if (LogInPanel* panel = self.get()) {
                panel->ViewPassWord(panel->isViewPW);
            }
        });
    }
    if (exitButton) {
        exitButton->onClick.AddListener([self] {
            if (LogInPanel* panel = self.get()) {
                panel->GameExit();
            }
        });
    }
}

void LogInPanel::OnEnable() {
    if (idInput) {
        idInput->SetText("");
    }
    if (passwordInput) {
        passwordInput->SetText("");
    }
}

void LogInPanel::GameExit() {
    Engine::Application::Quit();
}

void LogInPanel::ErrorPopup(const std::string& error) {
    if (errorText) {
        errorText->text = error;
    }
    if (errorObject && !errorObject->activeSelf()) {
        errorObject->SetActive(true);
    }
}

void LogInPanel::ViewPassWord(bool isView) {
    // Returning here also leaves isViewPW alone, so a press on an empty field does not use up the
    // reveal.
    if (!passwordInput || passwordInput->text().empty()) {
        return;
    }
    passwordInput->contentType =
        isView ? Engine::InputContentType::Password : Engine::InputContentType::Standard;
    passwordInput->ForceLabelUpdate();
    // Stores the opposite request for the next press. From the initial false, the first press
    // shows the text and stores true; the second masks it and stores false.
    isViewPW = !isView;
}

bool LogInPanel::CheckString(bool number, bool space, bool specialCharacters, bool koreaLanguage,
                             const std::string& text, int min, int max) {
    namespace Utf8 = Engine::Utf8;
    // Counted in code points, not bytes: "가나" has length 2, though it takes 6 bytes in UTF-8.
    const std::size_t length = Utf8::Length(text);
    // The casts keep the comparison signed; against an unsigned length, a negative min would
    // convert to a huge value and refuse every text.
    if (static_cast<long long>(length) < min || static_cast<long long>(length) > max) {
        KLogger::Write("해당 문자는 너무 작습니다.(큽니다)");
        return false;
    }
    const auto any = [&text](auto&& test) {
        for (const char32_t c : Utf8::CodePoints(text)) {
            if (test(c)) {
                return true;
            }
        }
        return false;
    };
    if (!space && any([](char32_t c) { return Utf8::IsWhiteSpace(c); })) {
        KLogger::Write("해당 문자는 공백을 포함하고 있습니다.");
        return false;
    }
    // White space is left out here because the space flag alone rules on it; otherwise "a b" would
    // fail as special even with spaces allowed.
    if (!specialCharacters &&
        any([](char32_t c) { return !Utf8::IsLetterOrDigit(c) && !Utf8::IsWhiteSpace(c); })) {
        KLogger::Write("특수문자는 사용할 수 없습니다.");
        return false;
    }
    if (!number && any([](char32_t c) { return c >= U'0' && c <= U'9'; })) {
        KLogger::Write("숫자는 사용할 수 없습니다.");
        return false;
    }
    if (!koreaLanguage &&
        any([](char32_t c) { return Utf8::GetCategory(c) == Engine::UnicodeCategory::OtherLetter; })) {
        KLogger::Write("한국어는 사용할 수 없습니다.");
        return false;
    }
    return true;
}

}  // namespace Oskel::Pennyroad
