// Web layer figures: the engine's web request against a plain blocking libcurl call, and the
// HTTP listener against nginx under wrk, all on loopback.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <curl/curl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BlockingCurlGet.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"
#include "platform/web/HttpListener.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebRequestDriver.h"

#include <benchmark/benchmark.h>

extern char** environ;

namespace Engine {
namespace {

int IoThreads() {
    const char* value = std::getenv("PENNYROAD_BENCH_IO_THREADS");
    return value != nullptr ? std::max(1, std::atoi(value)) : 2;
}

// The listener answers like the nginx it is measured against: 200 with "ok". With
// `onIoThreads` the handler runs where nginx's "return" does, on the thread that read the request.
std::unique_ptr<HttpListener> StartOkListener(bool onIoThreads = false) {
    HttpListenerOptions options;
    options.ioThreads = IoThreads();
    options.handlersOnIoThreads = onIoThreads;
    auto listener = std::make_unique<HttpListener>(options);
    listener->AddPrefix("http://127.0.0.1:0/");
    listener->SetHandler([](const std::shared_ptr<HttpListenerContext>& context) {
        context->Response().SetContentType("text/plain");
        context->Response().Write("ok");
    });
    return listener->Start() ? std::move(listener) : nullptr;
}

void WebRequest_Get(benchmark::State& state) {
    auto listener = StartOkListener();
    if (!listener)
        return state.SkipWithError("the listener did not start");
    const std::string url = "http://127.0.0.1:" + std::to_string(listener->Port()) + "/";
    Runtime runtime;
    HeadlessHost host{runtime, 1.0 / 60.0};
    WebRequestDriver& driver = runtime.Service<WebRequestDriver>();
    for (auto _ : state) {
        WebRequest request = WebRequest::Get(url);
        request.SendWebRequest();
        // Between frames the loop sleeps on the sockets, as the blocking reference does, so the
        // figures compare the work per request rather than a spinning loop's.
        host.RunFrames(1);
        while (!request.isDone()) {
            driver.WaitForActivity(10);
            host.RunFrames(1);
        }
        if (request.result() != WebRequestResult::Success)
            return state.SkipWithError("a request failed");
        benchmark::DoNotOptimize(request.downloadHandler().text().data());
    }
}
BENCHMARK(WebRequest_Get)->Unit(benchmark::kMicrosecond);

void WebRequest_Get_Reference(benchmark::State& state) {
    auto listener = StartOkListener();
    if (!listener)
        return state.SkipWithError("the listener did not start");
    BenchReference::BlockingCurlGets(state, "http://127.0.0.1:" + std::to_string(listener->Port()) + "/");
}
BENCHMARK(WebRequest_Get_Reference)->Unit(benchmark::kMicrosecond);

// wrk's settings, the same for both servers.
constexpr int kWrkThreads = 2;
constexpr int kWrkConnections = 50;
constexpr int kWrkSeconds = 2;

/// Requests per second wrk measured against `url`; 0 when wrk is missing or failed.
double RunWrk(const std::string& url) {
    const std::string command = "wrk -t" + std::to_string(kWrkThreads) + " -c" +
                                std::to_string(kWrkConnections) + " -d" + std::to_string(kWrkSeconds) + "s " +
                                url + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return 0;
    double rps = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::sscanf(line, "Requests/sec: %lf", &rps);
    }
    pclose(pipe);
    return rps;
}

int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

/// Reported as seconds per request, so that bench/run's time ratio is nginx's rate over ours.
void Report(benchmark::State& state, double rps) {
    for (auto _ : state) {
        state.SetIterationTime(1.0 / rps);
    }
}

/// The wrk figures take seconds and need wrk and nginx: they exist only when
/// bench/listener-vs-nginx asks for them, so other runs neither list them nor report them as
/// failed.
bool WrkRequested() {
    const char* flag = std::getenv("PENNYROAD_BENCH_WRK");
    return flag != nullptr && std::string(flag) == "1";
}

void RunListenerUnderWrk(benchmark::State& state, bool onIoThreads) {
    LogConsole::SetStandardErrorEnabled(false);
    auto listener = StartOkListener(onIoThreads);
    if (!listener)
        return state.SkipWithError("the listener did not start");
    const double rps = RunWrk("http://127.0.0.1:" + std::to_string(listener->Port()) + "/");
    if (rps <= 0)
        return state.SkipWithError("wrk did not run (is it installed?)");
    Report(state, rps);
}

// The figure measured against nginx: the handler on the io threads, as nginx answers "return".
void WebListener_Wrk(benchmark::State& state) {
    RunListenerUnderWrk(state, true);
}

// The same with the handler on the shared pool (the default, for handlers that may block): the
// cost of one thread hand-off per request, shown beside the others.
void WebListener_WrkPool(benchmark::State& state) {
    RunListenerUnderWrk(state, false);
}

void WebListener_Wrk_Reference(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pennyroad-nginx-" + std::to_string(::getpid()));
    fs::create_directories(dir / "tmp");
    const int port = FreePort();
    const std::string d = dir.string();
    // As many workers as the listener has io threads; temp paths inside the folder, so nginx runs
    // as the current user with nothing from /var.
    std::ofstream(dir / "nginx.conf")
        << "worker_processes 2;\ndaemon off;\npid " << d << "/nginx.pid;\n"
        << "error_log " << d << "/error.log;\nevents { worker_connections 1024; }\n"
        << "http {\n  access_log off;\n  client_body_temp_path " << d << "/tmp;\n"
        << "  proxy_temp_path " << d << "/tmp;\n  fastcgi_temp_path " << d << "/tmp;\n"
        << "  uwsgi_temp_path " << d << "/tmp;\n  scgi_temp_path " << d << "/tmp;\n"
        << "  server { listen 127.0.0.1:" << port
        << "; location / { default_type text/plain; return 200 \"ok\"; } }\n}\n";
    const std::string conf = (dir / "nginx.conf").string();
    const std::string errors = (dir / "error.log").string();
    const char* argv[] = {"nginx", "-p", d.c_str(), "-c", conf.c_str(), "-e", errors.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "nginx", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        fs::remove_all(dir);
        return state.SkipWithError("nginx did not start (is it installed?)");
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    // Wait until it accepts connections.
    for (int i = 0; i < 200; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (up)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double rps = RunWrk(url);
    ::kill(pid, SIGQUIT);
    ::waitpid(pid, nullptr, 0);
    fs::remove_all(dir);
    if (rps <= 0)
        return state.SkipWithError("wrk against nginx failed");
    Report(state, rps);
}

[[maybe_unused]] const bool kWrkRegistered = [] {
    if (!WrkRequested()) {
        return false;
    }
    for (const auto& [name, run] : {std::pair{"WebListener_Wrk", &WebListener_Wrk},
                                    std::pair{"WebListener_WrkPool", &WebListener_WrkPool},
                                    std::pair{"WebListener_Wrk_Reference", &WebListener_Wrk_Reference}}) {
        benchmark::RegisterBenchmark(name, run)->UseManualTime()->Iterations(1)->Unit(
            benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace Engine
