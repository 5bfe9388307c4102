/*
 * Runs the HTTP side of the school server: it listens, routes each request to the control
 * endpoint, the teacher's page or the game's API, logs the outcome and sends the answer. The state
 * lives in a shared Core, so that a handler already running keeps it alive. Each accepted request
 * holds a Flight that counts it in; Stop turns new requests away and waits for the count to reach
 * 0, because requests use a store the server does not own. Test faults are applied to the game's
 * requests alone, between routing and the API. Start and Stop change the listener without a lock,
 * so one thread should make these calls.
 */
#include "apps/school-server/SchoolHttpServer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "apps/school-server/ControlEndpoint.h"
#include "apps/school-server/DelayedWork.h"
#include "apps/school-server/SchoolApi.h"
#include "platform/log/LogConsole.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/HttpListener.h"

namespace SchoolServer {

namespace {

using Clock = std::chrono::steady_clock;
using Context = std::shared_ptr<Engine::HttpListenerContext>;

/// The prefix host for a bind address: the listener opens loopback or every interface.
std::optional<std::string> PrefixHost(const std::string& bind) {
    // The IPv6 forms are accepted as other spellings of the same two choices; any other address
    // gives nullopt, which Start reports as an error.
    if (bind == "127.0.0.1" || bind == "localhost" || bind == "::1")
        return "127.0.0.1";
    if (bind == "0.0.0.0" || bind == "::" || bind == "*")
        return "*";
    return std::nullopt;
}

/// The path as the log shows it: printable ASCII, and short.
std::string LoggedPath(const std::string& path) {
    constexpr std::size_t kMost = 160;
    std::string shown;
    // Spaces, control characters and bytes outside ASCII become '?', so a request cannot break the
    // log line or add one of its own. A path of 200 characters shows its first 160 and "...".
    for (const char c : path.substr(0, kMost))
        shown += c > 0x20 && c < 0x7F ? c : '?';
    if (path.size() > kMost)
        shown += "...";
    return shown;
}

void Send(const Context& context, const Answer& answer) {
    Engine::HttpListenerResponse& response = context->Response();
    response.SetStatusCode(answer.status);
    response.SetContentType(answer.contentType);
    response.SetContentEncoding("utf-8");
    for (const auto& [name, value] : answer.headers)
        response.AddHeader(name, value);
    response.Write(answer.body);
    // Closed after the whole body is written; status and headers have to be set before that.
    response.Close();
}

}  // namespace

struct SchoolHttpServer::Core {
    Core(Store& store, Options options)
        : options(std::move(options)),
          api(store),
          control(faults, this->options.controlToken),
          teacher(store, this->options.teacher) {
        faults.Set(this->options.fault);
    }

    const Options options;
    FaultSwitch faults;
    SchoolApi api;
    ControlEndpoint control;
    TeacherPage teacher;
    std::unique_ptr<Engine::HttpListener> listener;
    DelayedWork* delayed = nullptr;  // the server's; used only by requests in flight

    // Requests being handled (or waiting to be answered slowly). Stop waits for them, since they
    // use the store, which the server does not own.
    std::mutex mutex;
    std::condition_variable idle;
    // The count and the stopped flag are read and changed under the mutex.
    int inFlight = 0;
    bool stopped = false;

    /// Held while a request is being handled or waits for its answer.
    struct Flight {
        explicit Flight(std::shared_ptr<Core> core) : core(std::move(core)) {}
        ~Flight() {
            // The core member is released after this body has ended, so the mutex still exists
            // when the lock lets go of it.
            std::lock_guard done(core->mutex);
            if (--core->inFlight == 0)
                core->idle.notify_all();
        }
        Flight(const Flight&) = delete;
        Flight& operator=(const Flight&) = delete;
        const std::shared_ptr<Core> core;
    };

    /// Counts a request in; null once stopped (a handler the pool runs after Stop).
    static std::shared_ptr<Flight> Enter(const std::shared_ptr<Core>& self) {
        // The test and the count share one lock, so a request is either turned away or seen by the
        // wait in Stop; it cannot slip in between.
        std::lock_guard lock(self->mutex);
        if (self->stopped)
            return nullptr;
        ++self->inFlight;
        return std::make_shared<Flight>(self);
    }

    /// Before the answer goes out, so that a request is in the log by the time its client hears back.
    static void Log(const Context& context, const std::string& outcome, Clock::time_point start,
                    const FaultSwitch::Mode& mode) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        std::string line = "school server: " + LoggedPath(context->Request().HttpMethod()) + " " +
                           LoggedPath(context->Request().Path()) + " " + outcome + " " + std::to_string(ms) +
                           " ms";
        if (mode.kind != FaultSwitch::Kind::None)
            line += " (fault " + FaultSwitch::Name(mode) + ")";
        Engine::LogConsole::Info(line);
    }

    void Serve(const Context& context, Clock::time_point start, const FaultSwitch::Mode& mode) {
        Engine::HttpListenerRequest& request = context->Request();
        // The API runs before the fault is looked at: a dropped request has stored its data and
        // the client just never hears so, which is how a retry with the same record id can be
        // tried out.
        const Answer answer =
            api.Handle(request.HttpMethod(), request.Path(), request.ContentType(), request.Body());
        if (mode.kind == FaultSwitch::Kind::Drop) {
            Log(context, std::to_string(answer.status) + " stored, dropped", start, mode);
            return context->Response().Abort();
        }
        Log(context, std::to_string(answer.status), start, mode);
        Send(context, answer);
    }

    void Handle(const std::shared_ptr<Core>& self, const Context& context) {
        // Taken before any delay, so the logged milliseconds of a slowed request include its wait.
        const Clock::time_point start = Clock::now();
        // Held until this function returns; the slow path copies it to stay counted for longer.
        const std::shared_ptr<Flight> flight = Enter(self);
        if (!flight)
            return context->Response().Abort();
        Engine::HttpListenerRequest& request = context->Request();
        // Handled before the faults, so the fault can still be changed while one is in force. The
        // path must match exactly, unlike the game's, which are found by their ending.
        if (request.Path() == ControlEndpoint::kPath) {
            const Answer answer =
                control.Handle(request.RemoteEndPoint().address, request.HttpMethod(), request.Body());
            Log(context, std::to_string(answer.status), start, {});
            return Send(context, answer);
        }
        // The faults are the game's to meet, not the teacher's.
        if (request.Path() == TeacherPage::kPath) {
            const Answer answer =
                teacher.Handle(request.HttpMethod(), request.Headers().Get("Authorization"));
            Log(context, std::to_string(answer.status), start, {});
            return Send(context, answer);
        }
        // A copy, so a switch made meanwhile does not change the fault this request meets.
        FaultSwitch::Mode mode = faults.Current();
        if (!mode.AppliesTo(request.Path()))
            mode = {};
        switch (mode.kind) {
            // Aborted before the API is called, so nothing is stored, in contrast to Drop.
            case FaultSwitch::Kind::Refuse:
                Log(context, "refused", start, mode);
                return context->Response().Abort();
            case FaultSwitch::Kind::Error: {
                const Answer answer =
                    Answer::Error(500, "the server fails on purpose (a test's fault)", request.Path());
                Log(context, std::to_string(answer.status), start, mode);
                return Send(context, answer);
            }
            case FaultSwitch::Kind::Slow:
                // This thread is freed at once and the request is served after the delay. The
                // first callback hands the work to the shared pool, so database calls do not run
                // inside the callback itself, and a pool that takes no work leaves the connection
                // aborted. The second callback aborts it as well.
                delayed->Schedule(
                    mode.delay,
                    [self, context, start, mode, flight] {
                        const bool posted = Engine::ThreadPool::Shared().Post(
                            [self, context, start, mode, flight] { self->Serve(context, start, mode); });
                        if (!posted)
                            context->Response().Abort();
                    },
                    [context] { context->Response().Abort(); });
                return;
            case FaultSwitch::Kind::Drop:
            case FaultSwitch::Kind::None:
                return Serve(context, start, mode);
        }
    }
};

SchoolHttpServer::SchoolHttpServer(Store& store, Options options)
    : core_(std::make_shared<Core>(store, std::move(options))) {
    // Read from core_, since the parameter has already been moved from.
    if (core_->options.controlToken.empty())
        throw std::invalid_argument("SchoolHttpServer: the control token must not be empty");
}

SchoolHttpServer::~SchoolHttpServer() {
    Stop();
}

bool SchoolHttpServer::Start() {
    // A second Start while running changes nothing and counts as a success.
    if (core_->listener)
        return true;
    const Options& options = core_->options;
    const std::optional<std::string> host = PrefixHost(options.bind);
    if (!host) {
        Engine::LogConsole::Error("school server: cannot bind to '" + options.bind +
                                  "': give 127.0.0.1 (this machine only) or 0.0.0.0 (every interface)");
        return false;
    }
    Engine::HttpListenerOptions listenerOptions;
    listenerOptions.maxBodyBytes = kMostBodyBytes;
    listenerOptions.certificateFile = options.certificateFile;
    listenerOptions.privateKeyFile = options.privateKeyFile;
    auto listener = std::make_unique<Engine::HttpListener>(listenerOptions);
    listener->AddPrefix(std::string(options.https ? "https://" : "http://") + *host + ":" +
                        std::to_string(options.port) + "/");
    // The core owns the listener and the listener its handler; a shared pointer captured here
    // would close that ring and keep the core from being freed.
    std::weak_ptr<Core> weak = core_;
    listener->SetHandler([weak](const Context& context) {
        if (const std::shared_ptr<Core> core = weak.lock())
            core->Handle(core, context);
        else
            context->Response().Abort();
    });
    {
        // Cleared before the listener starts, or the first requests after a Stop and a new Start
        // would be turned away.
        std::lock_guard lock(core_->mutex);
        core_->stopped = false;
    }
    // In place before the listener starts, because a slowed request may arrive at once and uses
    // the pointer without a check.
    delayed_ = std::make_unique<DelayedWork>();
    core_->delayed = delayed_.get();
    if (!listener->Start()) {
        delayed_.reset();
        core_->delayed = nullptr;
        return false;
    }
    // Kept once it has started, so a listener in the core means the server is running; Start, Stop
    // and Port rely on that.
    core_->listener = std::move(listener);
    return true;
}

// The order matters: refuse new requests, drop the listener, shut down the delayed work, then
// wait. It must not be called from within a request, whose own Flight would keep the count above
// 0.
void SchoolHttpServer::Stop() {
    if (!core_->listener)
        return;
    {
        std::lock_guard lock(core_->mutex);
        core_->stopped = true;
    }
    core_->listener.reset();
    // Before the wait, since requests that sit out a delay hold a Flight too.
    delayed_->Shutdown();
    {
        std::unique_lock lock(core_->mutex);
        core_->idle.wait(lock, [this] { return core_->inFlight == 0; });
    }
    // Freed after the count has reached 0, because a request in flight may still use it through
    // the core's plain pointer.
    delayed_.reset();
    core_->delayed = nullptr;
}

int SchoolHttpServer::Port() const {
    // The listener's own port, and 0 while the server is not running.
    return core_->listener ? core_->listener->Port() : 0;
}

std::string SchoolHttpServer::Url() const {
    const Options& options = core_->options;
    const std::optional<std::string> host = PrefixHost(options.bind);
    // "*" is no address a URL can show, so it is written as 0.0.0.0. While the server is stopped
    // the port part reads 0.
    return std::string(options.https ? "https://" : "http://") + (host == "*" ? "0.0.0.0" : "127.0.0.1") +
           ":" + std::to_string(Port());
}

FaultSwitch& SchoolHttpServer::Faults() {
    // The same switch the requests read, so a change made here applies from the next game request
    // on.
    return core_->faults;
}

}  // namespace SchoolServer
