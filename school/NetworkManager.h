#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/routines/RoutineHandle.h"
#include "platform/text/DateTime.h"
#include "platform/web/WWWForm.h"
#include "platform/web/WebRequest.h"
#include "school/PersistentSingleton.h"
#include "school/RetryPolicy.h"
#include "school/SchoolOutbox.h"
#include "school/SessionClock.h"

namespace Oskel::Pennyroad {

/// The school server session: who the pupil is, the daily shutdown period, the time log, stage
/// clears, and the transport every exchange with the school server goes through. The session is
/// in static fields, shared by the whole process; every exchange is a frame routine on the one
/// persistent NetworkManager, so a scene change never cuts one off.
///
/// Transport: form POSTs to `gameUrl` + path through the engine's web request (TLS always
/// verified, the deployment's extra CA file included). An attempt that gets no usable answer is
/// tried again after a pause on the wall clock (RetryPolicy: up to 61 attempts, 1 s doubling to
/// 60 s, ±50 %, 15 s per attempt), a definite refusal (4xx but 408 and 429) is not.
///
/// Records that must not be lost (stage clears, star uploads) go through the outbox file in the
/// data folder and are sent one at a time, in order, until the server confirms each ("code" 1),
/// also after a restart. The time log is not kept: a minute that could not be logged is gone.
///
/// Log lines carry the server's text only as arguments, never inside a format string, and the
/// guest password never reaches the log.
class NetworkManager : public PersistentSingleton<NetworkManager> {
public:
    using Action = std::function<void(const std::string&)>;
    using ErrorAction = std::function<void(const std::string&)>;
    using RequestAction = std::function<void(const Engine::WebRequest&)>;

    // The session ------------------------------------------------------------------------------
    /// Base address of the school content server (the "school.server_url" setting, read when the
    /// persistent instance is created).
    static inline std::string serverUrl;
    /// `serverUrl` + "/api/": the base of every request path.
    static inline std::string gameUrl;
    /// The server's user number, set by the user-info login; while empty the time log sends nothing.
    static inline std::string userNo;
    /// The pupil's user id: from the launch link, the form login or the user-info login.
    static inline std::string uuid;
    /// This game's number on the server ("gameNo", "gameId").
    static constexpr int gameId = 6;
    static inline bool isLogin = false;
    static inline Engine::DateTime shutDownStartDateTime;
    static inline Engine::DateTime shutDownEndDateTime;
    /// A form login is under way.
    static inline bool isLoginning = false;
    static inline bool isGuestLogin = false;

    // Tuning -----------------------------------------------------------------------------------
    /// Each attempt's time limit (0: none).
    static inline double attemptTimeoutSeconds = RetryPolicy::kAttemptTimeoutSeconds;
    /// The outbox file; empty: "school-outbox.json" in the data folder.
    static inline std::filesystem::path outboxFile;
    /// What the quit hook waits, at most, for the last time log to leave.
    static constexpr double kQuitFlushSeconds = 1.5;
    /// The clocks of the pauses between attempts and of the shutdown period (null: the device's).
    static void SetClock(std::shared_ptr<const SessionClock> clock);
    static const SessionClock& Clock();

    // Transport --------------------------------------------------------------------------------
    /// Posts `data` (an empty form when none) to `gameUrl` + `path` and hands the answer's body
    /// to `action`. A failed attempt hands over to the counted retry; `errorAction` gets the
    /// failure's status ("status" of the server's error body, else the HTTP status, "0" for no
    /// answer) once no attempt is left or the server refused definitely.
    static Engine::Routine GameConnect(std::string path, std::optional<Engine::WWWForm> data, Action action,
                                       ErrorAction errorAction);
    /// Attempt `errorCount` + 1 of the same, after the pause of `errorCount` failures.
    static Engine::Routine GameConnect(std::string path, std::optional<Engine::WWWForm> data, Action action,
                                       ErrorAction errorAction, int errorCount);
    /// Starts the counted GameConnect as a new frame routine on the instance.
    static void StartGameConnect(std::string path, std::optional<Engine::WWWForm> data, Action action,
                                 ErrorAction errorAction, int errorCount);
    /// GameConnect against the test server's API base (the "school.test_server_api_url"
    /// setting); its retries go to the test server too.
    static Engine::Routine TempGameConnect(std::string path, std::optional<Engine::WWWForm> data,
                                           Action action, ErrorAction errorAction);
    /// One attempt, no retry: a success hands the finished request itself to `action`; a
    /// failure does nothing.
    static Engine::Routine DownLoadConnect(std::string path, std::optional<Engine::WWWForm> data,
                                           RequestAction action, ErrorAction errorAction);

    // The session's requests -------------------------------------------------------------------
    /// The user-info login ("game/userInfo") with `uuid`; sends nothing without a usable user id.
    static void Login();
    /// True from a user-info login's start until its exchange has ended, answered or given up.
    static bool IsLoggingIn() { return userInfoPending_; }
    /// The form login ("game/login") with the login panel's fields, or the guest account (the
    /// deployment's guest settings); ignored while one is under way.
    static void AndroidLogin(bool isGuest);
    /// Records a cleared stage in the outbox ("game/prog/save"); nothing for a guest or without
    /// a user number.
    static void StageClear(int grade, int stage, int level);
    /// Starts the time log: "game/over" now and every 60 s of game time. One loop per process,
    /// however often it is asked for.
    static void LogTime();
    /// Posts one time log ("game/over"); nothing while `userNo` is empty.
    static void QuitGame(bool isQuit);
    static std::string GetServerURL();

    // The outbox -------------------------------------------------------------------------------
    SchoolOutbox& Outbox() { return outbox_; }
    /// Sends what the outbox holds, when the sender is not already at work.
    static void SendOutbox();
    /// True while something is on its way to the server: the outbox sender is at work (a record
    /// waiting for its next attempt included) or a request is running. A program whose frames run
    /// ahead of the real clock (headless) waits on this before it ends.
    static bool IsSending();

    // Answers (the handlers of the exchanges above) ----------------------------------------------
    static void OnUserInfoAnswer(const std::string& text);
    static void OnLoginAnswer(const std::string& text, bool isGuest);
    /// Logs a stage clear's answer; true when the server confirmed it.
    static bool OnStageClearAnswer(const std::string& text);
    static void OnTimeLogAnswer(const std::string& text);

    /// The session back to how a process starts (tests, which run many engines in one process).
    static void ResetSession();

protected:
    void Awake() override;

private:
    void Update() override;
    void OnApplicationQuit() override;

    /// How an exchange ended when it ended without an answer.
    enum class Failure { Refused, GaveUp };
    struct Callbacks {
        Action action;
        ErrorAction errorAction;
        std::function<void(Failure)> onFailure;
    };
    /// One attempt at `url`, after the pause of `errorCount` failures; a failure worth another
    /// attempt starts the next one as a new routine.
    static Engine::Routine Connect(std::string url, Engine::WWWForm form,
                                   std::shared_ptr<const Callbacks> callbacks, int errorCount);
    static void StartConnect(std::string url, Engine::WWWForm form,
                             std::shared_ptr<const Callbacks> callbacks, int errorCount);
    /// Starts `routine` on the instance.
    static void Run(Engine::Routine routine);
    static Engine::Routine AndroidLoginRoutine(bool isGuest);
    static Engine::Routine TimeLogLoop();
    /// How the sending of one outbox record ended.
    enum class Outcome { Pending, Confirmed, Refused, GaveUp };
    Engine::Routine SendOutboxRoutine();
    /// Starts sending `record`; the outcome turns from Pending when it is known.
    std::shared_ptr<Outcome> SendRecord(const OutboxRecord& record);
    /// Takes the outcome into the outbox; false when the sender should stop (no server).
    bool Settle(const std::string& recordId, Outcome outcome);
    /// The first record the sender may send now, or null.
    const OutboxRecord* NextSendable() const;
    void CheckShutdown();

    SchoolOutbox outbox_;
    Engine::RoutineHandle sender_;
    /// Records the server refused in this run; they wait for the next start.
    std::set<std::string, std::less<>> refused_;

    static inline std::shared_ptr<const SessionClock> clock_;
    static inline Engine::RoutineHandle timeLog_;
    static inline bool userInfoPending_ = false;

    BOOST_DESCRIBE_CLASS(NetworkManager, (BaseBehaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::NetworkManager);
