/*
 * Drives the login panel through its real buttons and input fields against a test server, then
 * checks the panel, the static session state and the requests the server received. A press leads
 * to a game/login request, whose answer either shows an error on the panel or supplies the uuid
 * that the following user-info login needs. NetworkManager::isLoginning spans that whole path and
 * blocks further attempts, so many tests check when it is set and when it drops. The last test
 * covers the static text check alone, without a session or a panel.
 */
#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "school/LogInPanel.h"
#include "school/PopupManager.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;

/// The shipped login panel on a 1280 x 720 canvas beside the session.
class LogInPanelTest : public SchoolSessionTest {
protected:
    // The session has to exist before the panel is laid out beside it, and one frame runs before a
    // test touches the panel. A failed ASSERT here leaves SetUp, and GoogleTest then skips the
    // test body, so the tests can use root and panel without checking them.
    void SetUp() override {
        SchoolSessionTest::SetUp();
        StartSession();
        root = Layout("LogInPanel", canvasObject->transform());
        ASSERT_NE(root, nullptr);
        panel = root->GetComponent<LogInPanel>();
        ASSERT_NE(panel, nullptr);
        host.RunFrames(1);
    }
    // Sets the fields directly and not key by key; the login itself starts only when a test clicks
    // a button.
    void Type(const std::string& id, const std::string& password) {
        panel->idInput->SetText(id);
        panel->passwordInput->SetText(password);
    }
    Engine::SceneObject* Button(const std::string& name) const { return At(root, "Panel/" + name); }
    bool ErrorShown() const { return panel->errorObject->activeSelf(); }

    Engine::SceneObject* root = nullptr;
    LogInPanel* panel = nullptr;
};

TEST_F(LogInPanelTest, AWrongPasswordShowsTheServersTextAndThePupilTriesAgain) {
    Type("kim", "wrong");
    Click(Button("LoginButton"));
    ASSERT_TRUE(RunUntil([this] { return ErrorShown(); }));
    EXPECT_EQ(panel->errorText->text, "아이디 또는 비밀번호가 올바르지 않습니다.");
    // The flag has to drop after a refusal, otherwise the second click below would be ignored.
    EXPECT_FALSE(NetworkManager::isLoginning);
    const auto sent = server.Requests("game/login");
    ASSERT_EQ(sent.size(), 1u);
    // The comparison covers names, values and their order, so an added or reordered form field
    // fails here too.
    EXPECT_EQ(sent[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                  {"gameNo", "6"}, {"loginId", "kim"}, {"loginPw", "wrong"}}));

    Type("kim", "pw-kim");
    Click(Button("LoginButton"));
    ASSERT_TRUE(RunUntil([] { return NetworkManager::uuid == "uuid-kim"; }));
    EXPECT_FALSE(root->activeSelf()) << "the panel is hidden";
    // The uuid comes from the first answer, while userNo is filled by the user-info login that
    // follows. At this moment the first step is done and the second is not, hence a set flag
    // beside an empty userNo.
    EXPECT_TRUE(NetworkManager::isLoginning) << "the user-info login completes the session";
    EXPECT_TRUE(NetworkManager::userNo.empty());
    EXPECT_TRUE(RunUntil([this] { return server.Requests("game/get/prog/detail").size() == 1; }));
    EXPECT_FALSE(Logged(LogLevel::Info, "pw-kim"));
}

TEST_F(LogInPanelTest, ALockedAccountOpensTheQuittingPopupAndBlocksTheLogin) {
    server.AddPupil({"uuid-lee", "1002", "lee", "pw-lee", false, true});
    Type("lee", "pw-lee");
    Click(Button("LoginButton"));
    PopupManager* popup = PopupManager::Instance();
    ASSERT_TRUE(RunUntil([popup] { return popup->IsShown(); }));
    EXPECT_EQ(popup->message->text, "잠긴 계정입니다. 선생님께 문의하세요.");
    EXPECT_TRUE(NetworkManager::isLoginning);
    // The flag is still set after the locked answer, so this direct call must not reach the
    // server: the request count below stays at 1.
    NetworkManager::AndroidLogin(false);
    Settle();
    EXPECT_EQ(server.Requests("game/login").size(), 1u);
    Click(At(session, "PopupCanvas/PopupBox/Panel/Confirm"));
    EXPECT_FALSE(runtime.isPlaying());
}

TEST_F(LogInPanelTest, TheGuestButtonLogsInWithTheGuestAccountAndFetchesNoStars) {
    Click(Button("GuestButton"));
    ASSERT_TRUE(RunUntil([] { return NetworkManager::uuid == "uuid-guest"; }));
    const auto sent = server.Requests("game/login");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Field("loginId"), "guest");
    EXPECT_EQ(sent[0].Field("loginPw"), kGuestPassword);
    Settle();
    EXPECT_TRUE(server.Requests("game/get/prog/detail").empty());
    // Looks through the captured lines of every level, not just one, because the guest password
    // must not appear in any of them.
    for (const auto& line : log.Sink().Lines()) {
        EXPECT_EQ(line.text.find(kGuestPassword), std::string::npos) << line.text;
    }
}

TEST_F(LogInPanelTest, ASecondPressWhileALoginIsUnderWaySendsNothing) {
    // The silent server leaves the login unanswered, so a short timeout keeps the attempt from
    // holding up the test. Three presses, two on login and one on guest, must produce one request.
    NetworkManager::attemptTimeoutSeconds = 0.3;
    server.SetMode(SchoolTestServer::Mode::Silent);
    Type("kim", "pw-kim");
    Click(Button("LoginButton"));
    Click(Button("LoginButton"));
    Click(Button("GuestButton"));
    Settle();
    EXPECT_EQ(server.Requests("game/login").size(), 1u);
}

TEST_F(LogInPanelTest, ALoginThatFailsOrGetsNoUsableAnswerCanBeTriedAgain) {
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    Type("kim", "pw-kim");
    for (const Case& c :
         {Case{"refused", 400, R"({"status":400,"error":"Bad Request"})"},
          Case{"not JSON", 200, "<html>oops</html>"}, Case{"no uuid", 200, R"({"code":1,"data":{}})"},
          Case{"unknown code", 200, R"({"code":7})"}}) {
        SCOPED_TRACE(c.name);
        server.SetAnswer("game/login", c.status, c.body);
        // The server keeps its requests across the cases, so each case counts from the number
        // already there.
        const std::size_t before = server.Requests("game/login").size();
        Click(Button("LoginButton"));
        // Wait for the request first: if the click had been ignored, isLoginning would already be
        // false and the next wait would pass without testing anything.
        ASSERT_TRUE(RunUntil([&] { return server.Requests("game/login").size() == before + 1; }));
        ASSERT_TRUE(RunUntil([] { return !NetworkManager::isLoginning; }));
        EXPECT_TRUE(NetworkManager::uuid.empty());
        EXPECT_TRUE(root->activeSelf());
    }
}

TEST_F(LogInPanelTest, AnIdThatCannotBeAUserIdIsNotSent) {
    panel->idInput->characterLimit = 0;  // the layout's limit stops long ids at typing already
    for (const std::string& id : {std::string(), std::string("kim\tlee"), std::string(65, 'a')}) {
        SCOPED_TRACE(id);
        // The previous pass left the error showing, so it is hidden again; otherwise ErrorShown()
        // would be true whatever this id did.
        panel->errorObject->SetActive(false);
        Type(id, "pw");
        Click(Button("LoginButton"));
        EXPECT_TRUE(ErrorShown());
        EXPECT_EQ(panel->errorText->text, "아이디를 확인해 주세요.");
        EXPECT_FALSE(NetworkManager::isLoginning);
    }
    // Gives a wrongly sent request time to arrive before the empty list is checked. The three ids
    // fail for different reasons: empty, holding a control character, and 65 characters long.
    Settle();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(LogInPanelTest, TheViewButtonRevealsThenMasksAndAnEmptyPasswordChangesNothing) {
    Engine::InputField& password = *panel->passwordInput;
    EXPECT_EQ(password.contentType, Engine::InputContentType::Password);
    Click(Button("ViewPassword"));
    EXPECT_FALSE(panel->isViewPW) << "an empty password changes nothing";
    EXPECT_EQ(password.contentType, Engine::InputContentType::Password);

    password.SetText("abc");
    // The visible label is checked after a frame has run, since the masked text belongs to
    // textComponent and not to the field's own value.
    host.RunFrames(1);
    EXPECT_EQ(password.textComponent->text, "***");
    Click(Button("ViewPassword"));
    EXPECT_EQ(password.contentType, Engine::InputContentType::Standard);
    EXPECT_EQ(password.textComponent->text, "abc");
    EXPECT_TRUE(panel->isViewPW);
    Click(Button("ViewPassword"));
    EXPECT_EQ(password.contentType, Engine::InputContentType::Password);
    EXPECT_EQ(password.textComponent->text, "***");
    EXPECT_FALSE(panel->isViewPW);
}

TEST_F(LogInPanelTest, ShowingThePanelClearsBothFieldsAndExitQuits) {
    Type("kim", "pw-kim");
    // Hiding and showing the object again is what clears the fields; no button or panel method is
    // called for it.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(panel->idInput->text(), "");
    EXPECT_EQ(panel->passwordInput->text(), "");
    Click(Button("ExitButton"));
    EXPECT_FALSE(runtime.isPlaying());
}

TEST(LogInPanelCheckString, TheFirstBrokenRuleIsLoggedAndFails) {
    struct Case {
        const char* name;
        bool number, space, special, korean;
        const char* text;
        int min, max;
        const char* logged;  // nullptr: passes
    };
    // Rows that break two rules fix the order of the checks: "a !" reports the space before the
    // special character, and "1!" reports the special character before the digit. Lengths are
    // inclusive and count characters, not bytes: 가나다라 takes 12 bytes in UTF-8 and still passes
    // with min and max both 4. An underscore counts as special, while a space and the letter ë do
    // not.
    const Case cases[] = {
        {"digit refused", false, true, true, true, "abc1", 0, 10, "숫자는 사용할 수 없습니다."},
        {"length first", false, true, true, true, "abc", 4, 8, "해당 문자는 너무 작습니다.(큽니다)"},
        {"too long", true, true, true, true, "abcdefghi", 4, 8, "해당 문자는 너무 작습니다.(큽니다)"},
        {"bounds allowed", true, true, true, true, "abcd", 4, 4, nullptr},
        {"length counts characters", true, true, true, true, "가나다라", 4, 4, nullptr},
        {"space refused", true, false, true, true, "a b", 0, 10, "해당 문자는 공백을 포함하고 있습니다."},
        {"space before special", true, false, false, true, "a !", 0, 10,
         "해당 문자는 공백을 포함하고 있습니다."},
        {"special refused", true, true, false, true, "a_b", 0, 10, "특수문자는 사용할 수 없습니다."},
        {"space is not special", true, true, false, true, "a b", 0, 10, nullptr},
        {"korean refused", true, true, true, false, "kim김", 0, 10, "한국어는 사용할 수 없습니다."},
        {"cased letters pass", true, true, false, false, "Zoë9", 0, 10, nullptr},
        {"special before digit", false, true, false, true, "1!", 0, 10, "특수문자는 사용할 수 없습니다."},
        {"all allowed", true, true, true, true, "김 a1!", 0, 10, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedLogCapture log;
        EXPECT_EQ(LogInPanel::CheckString(c.number, c.space, c.special, c.korean, c.text, c.min, c.max),
                  c.logged == nullptr);
        const auto lines = log.Sink().Texts(LogLevel::Info);
        if (c.logged) {
            // Comparing with a one-element list also proves that checking stops at the first
            // broken rule and logs no second line.
            EXPECT_EQ(lines, std::vector<std::string>{c.logged});
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
