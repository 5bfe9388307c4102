#pragma once

#include <memory>
#include <string>

#include "apps/school-server/FaultSwitch.h"
#include "apps/school-server/Store.h"
#include "apps/school-server/TeacherPage.h"

namespace SchoolServer {

class DelayedWork;

/// The school server on the engine's HTTP listener: the six endpoints (SchoolApi) under any
/// path ending in "/api/<endpoint>", the control endpoint (ControlEndpoint) that switches the
/// faults, the teacher's page (TeacherPage), HTTP or HTTPS, one log line per request (method,
/// path, status, time; no form field or header, so no password or token, ever reaches the log).
class SchoolHttpServer {
public:
    struct Options {
        /// Loopback ("127.0.0.1", "localhost", "::1") or every interface ("0.0.0.0", "::", "*").
        std::string bind = "127.0.0.1";
        int port = 0;  ///< 0: a free port
        bool https = false;
        std::string certificateFile;  ///< PEM, for https
        std::string privateKeyFile;
        std::string controlToken;      ///< must not be empty
        FaultSwitch::Mode fault;       ///< the fault from the start
        TeacherPage::Options teacher;  ///< off unless it has a password
    };
    /// The largest request body taken: a star document of SchoolApi::kMostStarDataBytes,
    /// percent-encoded, and the other fields.
    static constexpr std::size_t kMostBodyBytes = 256 * 1024;

    /// The store must outlive the server.
    SchoolHttpServer(Store& store, Options options);
    ~SchoolHttpServer();
    SchoolHttpServer(const SchoolHttpServer&) = delete;
    SchoolHttpServer& operator=(const SchoolHttpServer&) = delete;

    /// Opens the port; false, with one error logged, when it cannot (port taken, bad certificate,
    /// a bind address the listener cannot take).
    bool Start();
    /// Closes the port and waits for the requests being handled; slow answers still waiting are
    /// dropped unanswered.
    void Stop();
    int Port() const;
    /// "http://127.0.0.1:PORT", the base the game's server setting takes.
    std::string Url() const;
    FaultSwitch& Faults();

private:
    struct Core;
    std::shared_ptr<Core> core_;
    std::unique_ptr<DelayedWork> delayed_;
};

}  // namespace SchoolServer
