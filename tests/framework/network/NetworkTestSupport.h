#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "framework/events/KScheduler.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Runtime.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/web/HttpListener.h"
#include "platform/web/HttpListenerContext.h"

#include <gtest/gtest.h>

namespace NetworkTest {

/// A running engine (frames stepped by the test), its scheduler and a log capture.
class EngineFixture : public ::testing::Test {
protected:
    /// Steps frames until `task` completes; false if it never does.
    template <class T>
    bool Finish(const Engine::Task<T>& task, int frames = 5000) {
        for (int frame = 0; frame < frames && !task.IsCompleted(); ++frame) {
            runtime_.Step(0.02);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return task.IsCompleted();
    }
    template <class T>
    T Result(const Engine::Task<T>& task) {
        EXPECT_TRUE(Finish(task));
        return task.Result();
    }
    int Count(const std::string& text) const {
        return log_.Sink().Count(Engine::LogLevel::Info, text) +
               log_.Sink().Count(Engine::LogLevel::Warning, text) +
               log_.Sink().Count(Engine::LogLevel::Error, text);
    }
    /// Every line's text, one a line, for failure messages and searches.
    std::string AllLines() const {
        std::string all;
        for (const Engine::LogLine& line : log_.Sink().Lines())
            all += line.text + "\n";
        return all;
    }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Oskel::KScheduler* scheduler_ = Oskel::KScheduler::Instance();
};

/// What a task gave and whether the code after it ran on the main thread.
template <class T>
struct Continued {
    T value;
    bool onMain = false;
};

template <class T>
Engine::Task<Continued<T>> Observe(Engine::Task<T> task) {
    T value = co_await task;
    co_return Continued<T>{std::move(value), Engine::MainThread::IsMainThread()};
}

/// Starts `start()` on a worker, which has no synchronization context, so the observing code
/// continues exactly where the task's own code left off.
template <class F>
auto StartOnWorker(F start) {
    return Engine::ThreadPool::Shared().Run([start] { return Observe(start()); });
}

/// Counts the requests a listener received.
struct RequestCounter {
    std::atomic<int> requests{0};
};

}  // namespace NetworkTest
