#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/tasks/Task.h"
#include "platform/web/HttpListener.h"
#include "platform/web/HttpListenerContext.h"

namespace Oskel::Network {

/// A small embedded HTTP server: one port, every host name, each request handed to an
/// overridable handler on a worker task and answered with the handler's status code and, as the
/// body, that code's name ("OK" for 200). The base answers every request with 200.
///
/// The engine's listener underneath keeps its limits (header and body sizes, read timeouts, the
/// connection cap of HttpListenerOptions). Handlers run concurrently on the shared thread pool:
/// they must not touch engine objects without the main-thread hand-off.
///
/// A derived class whose handlers use its own members calls Stop in its destructor, so no
/// handler runs while it is being torn down.
class KWebListener {
public:
    /// Names the document a handler serves; nothing reads it.
    struct Document {
        explicit Document(std::string name) : Name(std::move(name)) {}
        std::string Name;
    };

    /// `options` are the engine listener's limits (sizes, timeouts, connections); its defaults
    /// unless given.
    explicit KWebListener(Engine::HttpListenerOptions options = {});
    virtual ~KWebListener();
    KWebListener(const KWebListener&) = delete;
    KWebListener& operator=(const KWebListener&) = delete;

    /// Listens on "http://*:{port}/"; port 0 takes a free one (see Port). On failure it logs
    /// "Server Start Fail.", "Please check administrator rights or port numbers." and the
    /// engine's reason, and returns false at once. True when already listening.
    bool StartHttpListener(int port);
    /// Closes the port and waits for the answers still being computed. Also run by the destructor.
    void Stop();
    bool IsListening() const;
    /// The port listened on; 0 when not listening.
    int Port() const;

    /// Handler of every request whose method is not "POST"; the base returns 200.
    virtual int ReadDataGet(Engine::HttpListenerContext& ctx);
    /// Handler of "POST" requests; the base returns 200, computed on a worker task, without
    /// reading the body.
    virtual Engine::Task<int> ReadDataPost(std::shared_ptr<Engine::HttpListenerContext> ctx);

private:
    /// Counts the answers in progress, so Stop can wait for them, and shuts out requests that
    /// reach the thread pool after Stop (the engine's listener may have handed them over already).
    struct InFlight {
        std::mutex mutex;
        std::condition_variable idle;
        int count = 0;
        bool open = false;
    };

    void Handle(const std::shared_ptr<Engine::HttpListenerContext>& ctx);
    Engine::Task<void> AnswerPost(std::shared_ptr<Engine::HttpListenerContext> ctx);
    /// Fills in and sends the answer for `code`: a code outside 100-599 answers 500.
    static void Answer(Engine::HttpListenerContext& ctx, int code);
    void Finished();

    Engine::HttpListenerOptions _options;
    std::unique_ptr<Engine::HttpListener> _http_listener;
    std::shared_ptr<InFlight> _in_flight = std::make_shared<InFlight>();
};

}  // namespace Oskel::Network
