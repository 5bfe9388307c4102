/*
 * Runs the embedded HTTP server and keeps its shutdown orderly. StartHttpListener installs a
 * callback that counts a request in _in_flight and passes it to Handle. Requests other than POST
 * run ReadDataGet on the spot, while POST goes through the AnswerPost coroutine. Both paths lead
 * to Answer and then Finished, which takes the request off the count that Stop waits on.
 */
#include "framework/network/KWebListener.h"

#include <exception>
#include <utility>

#include "framework/shell/KLogger.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/HttpStatusCode.h"

namespace Oskel::Network {

namespace {

/// One log line for a failed request; the error's text is an argument, never part of the format,
/// so braces in it cannot break the line.
void LogRequestFailure(const std::string& method, const char* what) {
    KLogger::WriteError("KWebListener : {0} request failed, answered 500 : {1}", {method, std::string(what)});
}

}  // namespace

KWebListener::KWebListener(Engine::HttpListenerOptions options) : _options(std::move(options)) {}

KWebListener::~KWebListener() {
    Stop();
}

bool KWebListener::StartHttpListener(int port) {
    // A second start keeps the running listener, even when `port` differs from the one in use.
    if (IsListening())
        return true;
    auto listener = std::make_unique<Engine::HttpListener>(_options);
    try {
        listener->AddPrefix("http://*:" + std::to_string(port) + "/");
    } catch (const std::invalid_argument& error) {
        KLogger::Write("Server Start Fail.");
        KLogger::Write("Please check administrator rights or port numbers.");
        KLogger::Write("{0}", {std::string(error.what())});
        return false;
    }
    // The callback holds its own share of the InFlight state, so a late request can check `open`
    // without going through `this`. Only after raising the count does it use `this`, and Stop then
    // waits for it.
    listener->SetHandler([this, in_flight = _in_flight](std::shared_ptr<Engine::HttpListenerContext> ctx) {
        {
            std::lock_guard lock(in_flight->mutex);
            if (!in_flight->open)
                return;
            ++in_flight->count;
        }
        Handle(ctx);
    });
    {
        // The gate opens before Start because a request may arrive before Start returns, and the
        // callback would drop it unanswered.
        std::lock_guard lock(_in_flight->mutex);
        _in_flight->open = true;
    }
    if (!listener->Start()) {
        {
            std::lock_guard lock(_in_flight->mutex);
            _in_flight->open = false;
        }
        // The caller is the main thread: it must not wait on anything here, so the reason is
        // logged and the failure returned at once.
        KLogger::Write("Server Start Fail.");
        KLogger::Write("Please check administrator rights or port numbers.");
        KLogger::Write("{0}", {listener->LastError()});
        return false;
    }
    _http_listener = std::move(listener);
    return true;
}

void KWebListener::Stop() {
    {
        // With the gate closed first, the count can no longer grow while the wait below runs.
        std::lock_guard lock(_in_flight->mutex);
        _in_flight->open = false;
    }
    if (_http_listener) {
        _http_listener->Stop();
        _http_listener.reset();
    }
    std::unique_lock lock(_in_flight->mutex);
    // A count already at 0 returns at once. A handler must not call Stop: its own request is still
    // counted, so the wait would not end.
    _in_flight->idle.wait(lock, [this] { return _in_flight->count == 0; });
}

bool KWebListener::IsListening() const {
    return _http_listener && _http_listener->IsListening();
}

int KWebListener::Port() const {
    return _http_listener ? _http_listener->Port() : 0;
}

int KWebListener::ReadDataGet(Engine::HttpListenerContext&) {
    return 200;
}

Engine::Task<int> KWebListener::ReadDataPost(std::shared_ptr<Engine::HttpListenerContext>) {
    return Engine::ThreadPool::Shared().Run([] { return 200; });
}

void KWebListener::Handle(const std::shared_ptr<Engine::HttpListenerContext>& ctx) {
    if (ctx->Request().HttpMethod() == "POST") {
        AnswerPost(ctx).FireAndForget("KWebListener");
        return;
    }
    // 500 stands unless the handler returns a code, so a throw still gets an answer.
    int code = 500;
    try {
        code = ReadDataGet(*ctx);
    } catch (const std::exception& error) {
        LogRequestFailure(ctx->Request().HttpMethod(), error.what());
    } catch (...) {
        LogRequestFailure(ctx->Request().HttpMethod(), "unknown error");
    }
    Answer(*ctx, code);
    Finished();
}

// `ctx` is taken by value so the coroutine keeps the request alive after Handle has returned.
Engine::Task<void> KWebListener::AnswerPost(std::shared_ptr<Engine::HttpListenerContext> ctx) {
    int code = 500;
    try {
        code = co_await ReadDataPost(ctx);
    } catch (const std::exception& error) {
        LogRequestFailure("POST", error.what());
    } catch (...) {
        LogRequestFailure("POST", "unknown error");
    }
    Answer(*ctx, code);
    Finished();
}

void KWebListener::Answer(Engine::HttpListenerContext& ctx, int code) {
    if (code < 100 || code > 599) {
        KLogger::WriteError("KWebListener : the handler returned the status {0}, answered 500", {code});
        code = 500;
    }
    Engine::HttpListenerResponse& response = ctx.Response();
    response.SetStatusCode(code);
    response.SetContentEncoding("utf-8");
    const std::string body = Engine::HttpStatusCode::Name(code);
    response.SetContentLength64(static_cast<long long>(body.size()));
    response.Write(body);
    response.Close();
}

void KWebListener::Finished() {
    // Notifying under the mutex keeps a waiting Stop from returning, and this object from being
    // destroyed, while _in_flight is still being read here.
    std::lock_guard lock(_in_flight->mutex);
    if (--_in_flight->count == 0)
        _in_flight->idle.notify_all();
}

}  // namespace Oskel::Network
