/*
 * Runs the pupil's session with the school server: logging in, reporting play time, watching the
 * shutdown time and delivering stage clears and star uploads. Requests with retries pass through
 * Connect, which makes one attempt, starts a successor of itself when another is worthwhile, and
 * otherwise reports through the caller's callbacks. The form login only yields a user id; the
 * user-info login turns that into a session by supplying userNo, without which time logs and stage
 * clears are skipped. Session values are static, while the outbox, its sender and the set of
 * refused ids belong to the instance. Awake therefore has to set the addresses and load the outbox
 * before anything is sent.
 */
#include "school/NetworkManager.h"

#include <chrono>
#include <random>
#include <utility>

#include "framework/shell/KDeploymentSettings.h"
#include "framework/shell/KLogger.h"
#include "platform/core/Settings.h"
#include "platform/host/Application.h"
#include "platform/reflect/Reflect.h"
#include "platform/routines/WaitForSeconds.h"
#include "platform/routines/WaitUntil.h"
#include "platform/routines/WaitWhile.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneQueries.h"
#include "platform/web/WebRequestDriver.h"
#include "school/ErrorJson.h"
#include "school/LogInPanel.h"
#include "school/LoginAnswer.h"
#include "school/PopupManager.h"
#include "school/ServerAnswer.h"
#include "school/ShutdownPeriod.h"
#include "school/StarDataManager.h"
#include "school/UserId.h"
#include "school/UserInfoAnswer.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::NetworkManager);

namespace Oskel::Pennyroad {

namespace {

constexpr const char* kShutdownMessage = "종료시간이 되어 게임이 종료됩니다.";
/// Shown on the login panel when the typed id cannot be a user id (empty, too long, control
/// characters): it is not sent.
constexpr const char* kUnusableIdMessage = "아이디를 확인해 주세요.";
constexpr double kTimeLogSeconds = 60.0;

void QuitApplication() {
    Engine::Application::Quit();
}

/// The popup without a cancel button, confirming quits the game.
void OpenQuittingPopup(const std::string& message) {
    if (PopupManager* popup = PopupManager::Instance()) {
        popup->PopupOpen(false, message, &QuitApplication, nullptr);
    }
}

// The generator is seeded once, on the first call, and then kept. Different seeds spread the
// retries of many devices, which would otherwise return to a recovering server in step.
double NextJitterUnit() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// Lets "/api/" be appended without doubling the slash: "host//" becomes "host", and gameUrl then
// "host/api/". An empty address stays empty.
std::string StripTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    return url;
}

// Reads only the record, not the session, so a stage clear sent later still carries the userNo it
// was recorded with, even if someone else has logged in since.
Engine::WWWForm FormOf(const OutboxRecord& record) {
    Engine::WWWForm form;
    for (const auto& [name, value] : record.fields) {
        form.AddField(name, value);
    }
    return form;
}

/// The status an error callback gets: the server's error body's, else the HTTP status.
std::string FailureStatus(const Engine::WebRequest& request) {
    // A body status of 0 counts as absent. An HTTP 500 whose body says 1203 gives "1203"; the same
    // answer without a readable error body gives "500".
    if (const std::optional<ErrorJson> body = ErrorJson::Parse(request.downloadHandler().text());
        body && body->status != 0) {
        return std::to_string(body->status);
    }
    return std::to_string(request.responseCode());
}

}  // namespace

// Clock -----------------------------------------------------------------------------------------

void NetworkManager::SetClock(std::shared_ptr<const SessionClock> clock) {
    // Null switches back to the system clock. A pause already under way asks Clock() again at each
    // check, so it measures its old end time against the new clock.
    clock_ = std::move(clock);
}

const SessionClock& NetworkManager::Clock() {
    return clock_ ? *clock_ : *SessionClock::System();
}

// Lifecycle -------------------------------------------------------------------------------------

void NetworkManager::Awake() {
    PersistentSingleton::Awake();
    // A duplicate has just had its scene object marked for destruction by the base class. Going on
    // would let it overwrite the addresses and load a second copy of the outbox.
    if (!IsInstance()) {
        return;
    }
    serverUrl = StripTrailingSlashes(Engine::Settings::Get(KDeploymentSettings::kSchoolServerUrl));
    gameUrl = serverUrl + "/api/";
    // Loading comes after gameUrl is set and before SendOutbox, because the sender builds each
    // address from gameUrl and stops at once when it finds no record.
    outbox_.Load(outboxFile.empty() ? Engine::Application::persistentDataPath() / "school-outbox.json"
                                    : outboxFile);
    // Stage clears of an earlier run go out at once; star uploads wait for the pupil's download.
    SendOutbox();
}

void NetworkManager::Update() {
    // Before a user-info login has succeeded there is no period to watch. The instance test keeps
    // a duplicate out of the check.
    if (isLogin && IsInstance()) {
        CheckShutdown();
    }
}

void NetworkManager::OnApplicationQuit() {
    if (!IsInstance()) {
        return;
    }
    // Starts the last time log, which the loop below then tries to get out. Without a user number
    // nothing is posted, and only requests already running are waited for.
    QuitGame(false);
    // The frame loop ends after the quit hooks, so nothing would carry the last time log (or an
    // outbox record on its way) out: the quit waits a little for the requests already running.
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) {
        return;
    }
    Engine::WebRequestDriver& driver = runtime->Service<Engine::WebRequestDriver>();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitFlushSeconds);
    driver.Pump();
    // Ends when no request is active or the time is up, whichever comes first. The steady clock
    // keeps a change of the device's time from stretching the wait. The deadline is tested between
    // rounds, so the last round may run slightly past it.
    while (driver.ActiveCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        driver.WaitForActivity(20);
        driver.Pump();
    }
}

// Clears the static session values only: the injected clock, the time limit, the outbox file path
// and the instance's own outbox stay. The addresses are filled in by Awake alone, so requests need
// a newly created instance afterwards.
void NetworkManager::ResetSession() {
    serverUrl.clear();
    gameUrl.clear();
    userNo.clear();
    uuid.clear();
    isLogin = false;
    shutDownStartDateTime = {};
    shutDownEndDateTime = {};
    isLoginning = false;
    isGuestLogin = false;
    // With an empty handle the next LogTime starts a loop instead of taking the old one for
    // running.
    timeLog_ = {};
    userInfoPending_ = false;
}

// Transport -------------------------------------------------------------------------------------

void NetworkManager::Run(Engine::Routine routine) {
    // Without an instance the routine is discarded and its callbacks get no call. A caller that
    // sets a flag for a callback to clear must check Instance() itself, as Login and AndroidLogin
    // do.
    if (NetworkManager* self = Instance()) {
        self->StartCoroutine(std::move(routine));
    } else {
        KLogger::WriteError("The school session cannot start a request: no engine is running");
    }
}

// The parameters are taken by value because the routine outlives the call that created it;
// references would dangle after the first wait. The callbacks are shared by the whole chain of
// attempts and are called only by the attempt that ends it.
Engine::Routine NetworkManager::Connect(std::string url, Engine::WWWForm form,
                                        std::shared_ptr<const Callbacks> callbacks, int errorCount) {
    if (errorCount > 0) {
        // Wall-clock time: a paused or fast-forwarded game must not change how often the server
        // is asked.
        const double until = Clock().WallSeconds() + RetryPolicy::PauseSeconds(errorCount, NextJitterUnit());
        // A named wait: GCC 12 destroys a braced temporary inside co_await twice.
        Engine::WaitUntil pause{[until] { return Clock().WallSeconds() >= until; }};
        co_await std::move(pause);
    }
    Engine::WebRequest request = Engine::WebRequest::Post(url, form);
    if (attemptTimeoutSeconds > 0) {
        request.SetTimeout(attemptTimeoutSeconds);
    }
    co_await request.SendWebRequest();
    if (request.result() == Engine::WebRequestResult::Success) {
        // Callers may leave a callback out, and calling an empty std::function throws, hence the
        // test before each call.
        if (callbacks->action) {
            callbacks->action(request.downloadHandler().text());
        }
        co_return;
    }
    // Counts the attempt that has just failed. With a limit of 61, errorCount 59 gives 60 and one
    // more try; errorCount 60 gives 61, which is not below the limit, so the chain ends.
    const int failures = errorCount + 1;
    const bool worthRetrying = RetryPolicy::IsWorthRetrying(request.result(), request.responseCode());
    if (worthRetrying && failures < RetryPolicy::kMaxAttempts) {
        // Only the first failure is logged here, so a long outage leaves one warning at its start
        // and one error at its end rather than a line for each attempt.
        if (failures == 1) {
            KLogger::WriteWarning("{0} failed ({1}); trying again", {url, request.error()});
        }
        // The successor runs on its own, so whoever awaits this routine resumes now, before the
        // exchange is decided. Code that needs the result has to rely on the callbacks. The url is
        // moved only after the log line has used it.
        StartConnect(std::move(url), std::move(form), callbacks, failures);
        co_return;
    }
    if (worthRetrying) {
        KLogger::WriteError("{0} failed {1} times; the last: {2}", {url, failures, request.error()});
    } else {
        KLogger::WriteWarning("{0} was refused ({1})", {url, request.error()});
    }
    if (callbacks->errorAction) {
        callbacks->errorAction(FailureStatus(request));
    }
    if (callbacks->onFailure) {
        // Tells the outbox sender whether to stop for now (GaveUp) or to set this record aside and
        // go on (Refused).
        callbacks->onFailure(worthRetrying ? Failure::GaveUp : Failure::Refused);
    }
}

void NetworkManager::StartConnect(std::string url, Engine::WWWForm form,
                                  std::shared_ptr<const Callbacks> callbacks, int errorCount) {
    Run(Connect(std::move(url), std::move(form), std::move(callbacks), errorCount));
}

Engine::Routine NetworkManager::GameConnect(std::string path, std::optional<Engine::WWWForm> data,
                                            Action action, ErrorAction errorAction) {
    return GameConnect(std::move(path), std::move(data), std::move(action), std::move(errorAction), 0);
}

Engine::Routine NetworkManager::GameConnect(std::string path, std::optional<Engine::WWWForm> data,
                                            Action action, ErrorAction errorAction, int errorCount) {
    auto callbacks =
        std::make_shared<const Callbacks>(Callbacks{std::move(action), std::move(errorAction), {}});
    // The full address is put together here, once, and handed from attempt to attempt, so a later
    // change of gameUrl does not redirect retries already under way.
    return Connect(gameUrl + path, data.value_or(Engine::WWWForm()), std::move(callbacks), errorCount);
}

void NetworkManager::StartGameConnect(std::string path, std::optional<Engine::WWWForm> data, Action action,
                                      ErrorAction errorAction, int errorCount) {
    Run(GameConnect(std::move(path), std::move(data), std::move(action), std::move(errorAction), errorCount));
}

Engine::Routine NetworkManager::TempGameConnect(std::string path, std::optional<Engine::WWWForm> data,
                                                Action action, ErrorAction errorAction) {
    auto callbacks =
        std::make_shared<const Callbacks>(Callbacks{std::move(action), std::move(errorAction), {}});
    // The setting is used as it stands, without the slash trimming of serverUrl, so setting and
    // path together must supply the slash between them.
    return Connect(Engine::Settings::Get(KDeploymentSettings::kTestServerApiUrl) + path,
                   data.value_or(Engine::WWWForm()), std::move(callbacks), 0);
}

Engine::Routine NetworkManager::DownLoadConnect(std::string path, std::optional<Engine::WWWForm> data,
                                                RequestAction action, ErrorAction /*errorAction*/) {
    Engine::WebRequest request = Engine::WebRequest::Post(gameUrl + path, data.value_or(Engine::WWWForm()));
    if (attemptTimeoutSeconds > 0) {
        request.SetTimeout(attemptTimeoutSeconds);
    }
    co_await request.SendWebRequest();
    if (request.result() == Engine::WebRequestResult::Success && action) {
        // The request lives in this routine, so the reference is good only during the call; the
        // action must take what it needs before returning.
        action(request);
    }
}

std::string NetworkManager::GetServerURL() {
    return serverUrl;
}

// User-info login -------------------------------------------------------------------------------

void NetworkManager::Login() {
    std::string why;
    // Handled apart from the check below so that a session without an id gives a warning, while a
    // malformed id is reported as an error with its reason.
    if (uuid.empty()) {
        KLogger::WriteWarning("The user-info login needs a user id; nothing was sent");
        return;
    }
    if (!UserId::IsUsable(uuid, &why)) {
        KLogger::WriteError("The user-info login refuses the user id: {0}", {why});
        return;
    }
    Engine::WWWForm form;
    form.AddField("gameNo", gameId);
    form.AddField("uuid", uuid);
    // Set before the request starts, so that the callbacks have the last word. It stays false
    // without an instance, since no callback would clear it. Asking for the instance may also
    // create it, which fills gameUrl before GameConnect reads it.
    userInfoPending_ = Instance() != nullptr;
    Run(GameConnect(
        "game/userInfo", std::move(form),
        [](const std::string& text) {
            // Cleared before the answer is handled, so the flag is down whichever way
            // OnUserInfoAnswer returns.
            userInfoPending_ = false;
            OnUserInfoAnswer(text);
        },
        [](const std::string&) { userInfoPending_ = false; }));
}

void NetworkManager::OnUserInfoAnswer(const std::string& text) {
    std::string problem;
    const std::optional<UserInfoAnswer> answer = UserInfoAnswer::Read(text, Clock().LocalNow(), problem);
    if (!answer) {
        KLogger::WriteError("game/userInfo: the answer was not used: {0}", {problem});
        return;
    }
    if (answer->code == -1) {
        OpenQuittingPopup(answer->error);
        return;
    }
    // Codes other than 1 and -1 leave the session as it was.
    if (answer->code != 1) {
        return;
    }
    // The whole answer has been checked: the session changes all at once.
    isLogin = true;
    userNo = answer->userNo;
    uuid = answer->uuid;
    // Must follow userNo, because the loop's first pass sends nothing while that is empty and the
    // next comes a minute later. On a repeated login the running loop simply picks up the new
    // values, as QuitGame reads them afresh.
    LogTime();
    isGuestLogin = answer->isGuest;
    // Both ends are needed to replace the period; with either missing, the earlier one stays in
    // force.
    if (answer->shutDownStart && answer->shutDownEnd) {
        shutDownEndDateTime = *answer->shutDownEnd;
        shutDownStartDateTime = *answer->shutDownStart;
    } else if (!answer->periodProblem.empty()) {
        KLogger::WriteError("game/userInfo: the shutdown period was not taken: {0}", {answer->periodProblem});
    }
    if (!isGuestLogin) {
        if (StarDataManager* stars = StarDataManager::Instance()) {
            stars->GetStarData();
        } else {
            KLogger::WriteError("There is no StarDataManager to fetch the star progress");
        }
    }
}

// Form login ------------------------------------------------------------------------------------

void NetworkManager::AndroidLogin(bool isGuest) {
    if (isLoginning) {
        return;
    }
    // Checked before the flag is raised: with no routine to lower it again, isLoginning would
    // block later logins.
    NetworkManager* self = Instance();
    if (!self) {
        KLogger::WriteError("The school session cannot start a request: no engine is running");
        return;
    }
    // Raised before the routine starts, because the routine lowers it on its early exits and
    // raising it afterwards could undo that.
    isLoginning = true;
    self->StartCoroutine(AndroidLoginRoutine(isGuest));
}

Engine::Routine NetworkManager::AndroidLoginRoutine(bool isGuest) {
    LogInPanel* panel = Engine::FindObjectOfType<LogInPanel>();
    std::string loginId;
    std::string loginPw;
    // A guest needs no panel, so from here on panel may be null and is tested before each use.
    if (isGuest) {
        loginId = Engine::Settings::Get(KDeploymentSettings::kGuestLoginId);
        loginPw = Engine::Settings::Get(KDeploymentSettings::kGuestPassword);
    } else if (panel && panel->idInput && panel->passwordInput) {
        loginId = panel->idInput->text();
        loginPw = panel->passwordInput->text();
    } else {
        KLogger::WriteError("The form login found no login panel with its input fields");
        isLoginning = false;
        co_return;
    }
    std::string why;
    if (!UserId::IsUsable(loginId, &why)) {
        KLogger::WriteWarning("The form login refuses the login id: {0}", {why});
        if (panel) {
            panel->ErrorPopup(kUnusableIdMessage);
        }
        isLoginning = false;
        co_return;
    }
    Engine::WWWForm form;
    form.AddField("gameNo", gameId);
    form.AddField("loginId", loginId);
    form.AddField("loginPw", loginPw);
    // This wait covers only the first attempt; retries continue in routines of their own. That is
    // why isLoginning is lowered in the callbacks and not after this statement.
    co_await GameConnect(
        "game/login", std::move(form), [isGuest](const std::string& text) { OnLoginAnswer(text, isGuest); },
        // Given up: the pupil may press the button again.
        [](const std::string&) { isLoginning = false; });
}

void NetworkManager::OnLoginAnswer(const std::string& text, bool isGuest) {
    std::string problem;
    const std::optional<LoginAnswer> answer = LoginAnswer::Read(text, problem);
    // Looked up again rather than passed on from the routine, since retries can take minutes and
    // the panel may be gone by then.
    LogInPanel* panel = Engine::FindObjectOfType<LogInPanel>();
    if (!answer) {
        KLogger::WriteError("game/login: the answer was not used: {0}", {problem});
        isLoginning = false;
        return;
    }
    switch (answer->code) {
        case -2:
            // A locked account: the game closes; the login stays blocked until then.
            OpenQuittingPopup(answer->error);
            return;
        case -1:
            if (panel) {
                panel->ErrorPopup(answer->error);
            }
            isLoginning = false;
            return;
        case 1:
            // Only the user id is taken here; isLogin and userNo change with the user-info answer.
            uuid = answer->uuid;
            if (panel) {
                panel->sceneObject()->SetActive(false);
            }
            if (!isGuest) {
                if (StarDataManager* stars = StarDataManager::Instance()) {
                    stars->GetStarData();
                }
            }
            // isLoginning stays set: the user-info login completes the session.
            return;
        default:
            KLogger::WriteWarning("game/login: unexpected code {0}", {answer->code});
            isLoginning = false;
            return;
    }
}

// Stage clear and time log ----------------------------------------------------------------------

void NetworkManager::StageClear(int grade, int stage, int level) {
    if (isGuestLogin) {
        return;
    }
    if (userNo.empty()) {
        KLogger::WriteWarning("A stage clear needs the user number; nothing was recorded");
        return;
    }
    NetworkManager* self = Instance();
    if (!self) {
        KLogger::WriteError("The school session cannot record a stage clear: no engine is running");
        return;
    }
    // The values are frozen as text now: StageClear(2, 5, 1) stores grade "2", stageNum "5", level
    // "1" and gameNo "6" beside the current userNo.
    self->outbox_.Add("game/prog/save", {{"userNo", userNo},
                                         {"gameNo", std::to_string(gameId)},
                                         {"grade", std::to_string(grade)},
                                         {"stageNum", std::to_string(stage)},
                                         {"level", std::to_string(level)}});
    // Does nothing if the sender is already at work; it looks through the outbox again after each
    // record and so reaches this one too.
    SendOutbox();
}

// The result decides the record's fate: true removes it from the outbox, false sets it aside for
// this run. An unreadable answer counts as false, so the stage clear is kept.
bool NetworkManager::OnStageClearAnswer(const std::string& text) {
    std::string problem;
    const std::optional<ServerAnswer> answer = ServerAnswer::Read(text, problem);
    if (!answer) {
        KLogger::WriteError("game/prog/save: the answer was not used: {0}", {problem});
        return false;
    }
    KLogger::Write("game/prog/save: {0}", {Engine::JsonDocument::Serialize(answer->Json())});
    return answer->Code() == 1;
}

void NetworkManager::LogTime() {
    if (timeLog_.IsRunning()) {
        return;
    }
    if (NetworkManager* self = Instance()) {
        timeLog_ = self->StartCoroutine(TimeLogLoop());
    }
}

Engine::Routine NetworkManager::TimeLogLoop() {
    while (true) {
        // Despite its name this call ends nothing; it posts one time log. Posting before the wait
        // makes the first log go out at login instead of a minute later.
        QuitGame(false);
        co_await Engine::WaitForSeconds{kTimeLogSeconds};
    }
}

void NetworkManager::QuitGame(bool /*isQuit*/) {
    if (userNo.empty()) {
        return;
    }
    Engine::WWWForm form;
    form.AddField("userNo", userNo);
    form.AddField("gameNo", gameId);
    form.AddField("uuid", uuid);
    // No error callback: a failed time log shows up only in the log lines Connect writes.
    Run(GameConnect("game/over", std::move(form), &OnTimeLogAnswer, nullptr));
}

void NetworkManager::OnTimeLogAnswer(const std::string& text) {
    std::string problem;
    // Only whether the answer can be read matters here; its code is not looked at.
    if (!ServerAnswer::Read(text, problem)) {
        KLogger::WriteError("game/over: the answer was not used: {0}", {problem});
    }
}

// Shutdown period -------------------------------------------------------------------------------

void NetworkManager::CheckShutdown() {
    // The local time is read on each call, so a period that begins in the middle of play is
    // noticed.
    if (ShutdownPeriod::HasBegun(shutDownStartDateTime, shutDownEndDateTime, Clock().LocalNow())) {
        if (PopupManager* popup = PopupManager::Instance()) {
            popup->PopupOpen(false, kShutdownMessage, &QuitApplication, nullptr);
        }
    }
}

// Outbox ----------------------------------------------------------------------------------------

void NetworkManager::SendOutbox() {
    NetworkManager* self = Instance();
    // At most one sender runs at a time, which keeps two of them from picking the same record and
    // sending it twice.
    if (self && !self->sender_.IsRunning()) {
        self->sender_ = self->StartCoroutine(self->SendOutboxRoutine());
    }
}

bool NetworkManager::IsSending() {
    NetworkManager* self = Instance();
    if (!self) {
        return false;
    }
    // Covers the pauses between a record's attempts, when no request is active and the count below
    // would miss it.
    if (self->sender_.IsRunning()) {
        return true;
    }
    Engine::Runtime* runtime = Engine::Runtime::Current();
    return runtime && runtime->Service<Engine::WebRequestDriver>().ActiveCount() > 0;
}

const OutboxRecord* NetworkManager::NextSendable() const {
    const StarDataManager* stars = StarDataManager::Instance();
    for (const OutboxRecord& record : outbox_.Records()) {
        // Passing over a refused record, rather than stopping at it, keeps it from blocking the
        // ones behind it.
        if (refused_.contains(record.recordId)) {
            continue;
        }
        // Stars never go down: a pupil's upload waits until that pupil's stored progress has
        // been fetched and merged into it.
        if (record.path == StarDataManager::sendPath &&
            !(stars && stars->HasDownloaded(record.Field("uuid")))) {
            // A waiting star upload is overtaken: with a star record first and a stage clear
            // second, the stage clear goes out now. The test uses the pupil id in the record,
            // which may differ from the one logged in. Each search starts from the front, so the
            // upload gets its turn once the download is in.
            continue;
        }
        // Points into the outbox, so it must not be kept across a wait, during which records may
        // be added.
        return &record;
    }
    return nullptr;
}

std::shared_ptr<NetworkManager::Outcome> NetworkManager::SendRecord(const OutboxRecord& record) {
    const bool isStars = record.path == StarDataManager::sendPath;
    if (isStars) {
        KLogger::Write("[송신할 데이터] {0}", {record.Field("starData")});
    }
    // Owned jointly by the callbacks and the waiting sender, so it stays valid whichever of them
    // finishes first. It remains Pending through the retries, since only the last attempt calls
    // back.
    auto outcome = std::make_shared<Outcome>(Outcome::Pending);
    Callbacks callbacks;
    callbacks.action = [outcome, isStars](const std::string& text) {
        const bool confirmed = isStars ? StarDataManager::OnUploadAnswer(text) : OnStageClearAnswer(text);
        *outcome = confirmed ? Outcome::Confirmed : Outcome::Refused;
    };
    callbacks.onFailure = [outcome](Failure failure) {
        *outcome = failure == Failure::GaveUp ? Outcome::GaveUp : Outcome::Refused;
    };
    StartConnect(gameUrl + record.path, FormOf(record),
                 std::make_shared<const Callbacks>(std::move(callbacks)), 0);
    return outcome;
}

bool NetworkManager::Settle(const std::string& recordId, Outcome outcome) {
    switch (outcome) {
        case Outcome::Confirmed:
            outbox_.Remove(recordId);
            return true;
        case Outcome::Refused:
            // The record stays in the outbox and only its id is noted, in memory. The next start
            // begins with an empty set and tries it again.
            refused_.insert(recordId);
            return true;
        default:
            // The server is out of reach: the records wait for the next record or start.
            return false;
    }
}

// Each round either removes a record or marks it refused, so the same one is not picked twice and
// the loop ends once nothing sendable is left. Records added meanwhile are found by the next
// search.
Engine::Routine NetworkManager::SendOutboxRoutine() {
    while (true) {
        const OutboxRecord* next = NextSendable();
        if (!next) {
            co_return;
        }
        // Copied because next may dangle after the wait, while Settle still needs the id.
        const std::string recordId = next->recordId;
        const std::shared_ptr<Outcome> outcome = SendRecord(*next);
        // A named wait: GCC 12 destroys a braced temporary inside co_await twice, and this one
        // owns a shared pointer.
        Engine::WaitWhile sending{[outcome] { return *outcome == Outcome::Pending; }};
        co_await std::move(sending);
        // After a record has used up its attempts the others would meet the same dead server, so
        // the sender stops and leaves them in the outbox.
        if (!Settle(recordId, *outcome)) {
            co_return;
        }
    }
}

}  // namespace Oskel::Pennyroad
