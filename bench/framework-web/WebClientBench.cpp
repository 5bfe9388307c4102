// The framework's web layer against what it wraps, on loopback: a text GET through KWebClient
// (the shared engine client, then the hop to the main thread) against one plain blocking libcurl
// GET, and the KWebListener under wrk against the engine's HttpListener with the same trivial
// answer. A program of its own: the wrk cases report their figure as manual time.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include <curl/curl.h>

#include "bench/platform/BlockingCurlGet.h"
#include "framework/events/KScheduler.h"
#include "framework/network/KWebClient.h"
#include "framework/network/KWebListener.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/web/HttpListener.h"
#include "platform/web/HttpStatusCode.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<Engine::HttpListener> StartOkListener() {
    auto listener = std::make_unique<Engine::HttpListener>();
    listener->AddPrefix("http://127.0.0.1:0/");
    listener->SetHandler(
        [](const std::shared_ptr<Engine::HttpListenerContext>& context) { context->Response().Write("ok"); });
    return listener->Start() ? std::move(listener) : nullptr;
}

void KWebClient_GetString(benchmark::State& state) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    auto listener = StartOkListener();
    if (!listener)
        return state.SkipWithError("the listener did not start");
    const std::string url = "http://127.0.0.1:" + std::to_string(listener->Port()) + "/";
    Engine::Runtime runtime;
    Oskel::KScheduler::Instance();
    const std::shared_ptr<Engine::SynchronizationContext> main = Engine::MainThread::Context();
    for (auto _ : state) {
        Engine::Task<std::string> body = Oskel::Network::KWebClient::GetStringAsync(url);
        // The main thread waits as a frame loop would between frames, running what is posted to it.
        while (!body.IsCompleted()) {
            if (main->Drain() == 0)
                std::this_thread::yield();
        }
        if (body.Result() != "ok")
            return state.SkipWithError("a request failed");
    }
}
BENCHMARK(KWebClient_GetString)->Unit(benchmark::kMicrosecond)->UseRealTime();

void KWebClient_GetString_Reference(benchmark::State& state) {
    auto listener = StartOkListener();
    if (!listener)
        return state.SkipWithError("the listener did not start");
    BenchReference::BlockingCurlGets(state, "http://127.0.0.1:" + std::to_string(listener->Port()) + "/");
}
BENCHMARK(KWebClient_GetString_Reference)->Unit(benchmark::kMicrosecond)->UseRealTime();

/// Requests per second wrk measured against `url`; 0 when wrk is missing or failed.
double RunWrk(const std::string& url) {
    const std::string command = "wrk -t2 -c50 -d2s " + url + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return 0;
    double rps = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
        std::sscanf(line, "Requests/sec: %lf", &rps);
    pclose(pipe);
    return rps;
}

/// Seconds per request, so that bench/run's ratio is the engine listener's rate over ours.
void Report(benchmark::State& state, double rps) {
    if (rps <= 0)
        return state.SkipWithError("wrk did not run (is it installed?)");
    for (auto _ : state)
        state.SetIterationTime(1.0 / rps);
}

void KWebListener_Wrk(benchmark::State& state) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    Oskel::Network::KWebListener listener;
    if (!listener.StartHttpListener(0))
        return state.SkipWithError("the listener did not start");
    Report(state, RunWrk("http://127.0.0.1:" + std::to_string(listener.Port()) + "/"));
}
BENCHMARK(KWebListener_Wrk)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// The same answer as the KWebListener's to a GET: 200, "OK", its length and charset.
void KWebListener_Wrk_Reference(benchmark::State& state) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    auto listener = std::make_unique<Engine::HttpListener>();
    listener->AddPrefix("http://*:0/");
    listener->SetHandler([](const std::shared_ptr<Engine::HttpListenerContext>& context) {
        Engine::HttpListenerResponse& response = context->Response();
        response.SetStatusCode(200);
        response.SetContentEncoding("utf-8");
        const std::string body = Engine::HttpStatusCode::Name(200);
        response.SetContentLength64(static_cast<long long>(body.size()));
        response.Write(body);
        response.Close();
    });
    if (!listener->Start())
        return state.SkipWithError("the listener did not start");
    Report(state, RunWrk("http://127.0.0.1:" + std::to_string(listener->Port()) + "/"));
}
BENCHMARK(KWebListener_Wrk_Reference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
