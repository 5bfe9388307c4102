#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/HttpListener.h"

namespace Oskel::Pennyroad::Testing {

/// A small school server on loopback for the session's tests, speaking the school protocol
/// (form POSTs to /api/<path>, JSON answers decided by "code", records stored once per recordId),
/// with switches for the faults the session must survive: every request refused with 503, answers
/// held back (never sent, or sent after the record is stored: a lost answer), or one path's answer
/// replaced by a given status and body. Thread safe: the listener's handlers run on the pool.
class SchoolTestServer {
public:
    struct Pupil {
        std::string uuid;
        std::string userNo;
        std::string loginId;
        std::string password;
        bool isGuest = false;
        bool locked = false;
    };
    /// One request as it arrived.
    struct Request {
        std::string path;  ///< "game/userInfo"
        std::vector<std::pair<std::string, std::string>> fields;
        double stamp = 0;  ///< the `clock`'s reading when it arrived
        std::string Field(const std::string& name) const;
    };
    enum class Mode {
        Normal,
        Unavailable,      ///< 503 for everything, nothing stored
        Silent,           ///< no answer at all (held, and dropped unsent when the server stops)
        StoreThenSilent,  ///< stores as Normal does, then sends no answer
    };

    SchoolTestServer();
    ~SchoolTestServer();
    SchoolTestServer(const SchoolTestServer&) = delete;
    SchoolTestServer& operator=(const SchoolTestServer&) = delete;

    /// "http://127.0.0.1:<port>"
    std::string BaseUrl() const;

    void AddPupil(Pupil pupil);
    /// The texts userInfo answers as "startTime" and "endTime" (none: the member is left out).
    void SetShutdown(std::optional<std::string> start, std::optional<std::string> end);
    /// The stored progress document of `uuid` (JSON text).
    void SetStoredStars(const std::string& uuid, const std::string& document);
    std::string StoredStars(const std::string& uuid) const;
    /// Whether an upload is merged into what is stored keeping the higher count per cell, as the
    /// protocol's server does (true), or replaces it, as a naive server would (false).
    void SetMergeStars(bool merge);

    void SetMode(Mode mode);
    /// Answers `path` with `status` and `body` from now on, storing nothing.
    void SetAnswer(const std::string& path, int status, std::string body);
    void ClearAnswers();
    /// Read by each request as it arrives (a test's clock).
    void SetClock(std::function<double()> clock);

    std::vector<Request> Requests() const;
    std::vector<Request> Requests(const std::string& path) const;
    /// Stored stage clears (one per pupil and recordId) and time-log rows.
    std::vector<Request> StageClearRows() const;
    int TimeLogRows() const;

private:
    struct State;
    // Shared with the listener's handler: a request handed to the pool just before the listener
    // stops may still be handled after this object is gone.
    std::shared_ptr<State> state_;
    std::unique_ptr<Engine::HttpListener> listener_;
};

}  // namespace Oskel::Pennyroad::Testing
