/*
 * Static entry points over process-wide state: a focus flag, a data path and the launch-link
 * record, none of which needs a running engine. Quitting and the playing state go through the
 * current Runtime instead. A launch link and its handler may arrive in either order; whichever
 * comes second triggers the delivery, on its caller's thread.
 */
#include "platform/host/Application.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/core/XdgDirectory.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"

namespace Engine {

namespace {

struct LinkState {
    std::mutex mutex;
    std::string url;
    bool pending = false;
    std::function<void(const std::string&)> handler;
};

LinkState& Links() {
    static LinkState state;
    return state;
}

std::filesystem::path& DataPathStorage() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

void Application::Quit() {
    if (Runtime* runtime = Runtime::Current()) {
        runtime->RequestQuit();
    }
}

namespace {
std::atomic<bool> focused{true};
}  // namespace

bool Application::isFocused() {
    return focused.load(std::memory_order_relaxed);
}

void Application::SetFocused(bool value) {
    focused.store(value, std::memory_order_relaxed);
}

bool Application::isPlaying() {
    Runtime* runtime = Runtime::Current();
    return runtime && runtime->isPlaying();
}

std::filesystem::path Application::persistentDataPath() {
    std::filesystem::path base = XdgDirectory("XDG_DATA_HOME", ".local/share");
    if (base.empty()) {
        base = std::filesystem::temp_directory_path();
    }
    const auto path = base / "pennyroad";
    // The error_code overload reports failure without throwing, so the path is returned even when
    // the folder could not be made.
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
        LogConsole::Error("Cannot create the data folder " + path.string() + ": " + ec.message());
    }
    return path;
}

std::filesystem::path Application::dataPath() {
    return DataPathStorage();
}

void Application::SetDataPath(std::filesystem::path path) {
    DataPathStorage() = std::move(path);
}

std::filesystem::path Application::streamingAssetsPath() {
    return dataPath() / "StreamingAssets";
}

std::string Application::absoluteURL() {
    std::lock_guard lock(Links().mutex);
    return Links().url;
}

void Application::OpenLaunchLink(std::string url) {
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(Links().mutex);
        Links().url = url;
        // Only a link that finds no handler waits. There is one slot, so a second early link
        // replaces the first.
        Links().pending = !Links().handler;
        handler = Links().handler;
    }
    // Called on a copy after the lock is released: the mutex is not recursive, and a handler that
    // calls absoluteURL() would otherwise deadlock.
    if (handler) {
        handler(url);
    }
}

void Application::SetLaunchLinkHandler(std::function<void(const std::string&)> handler) {
    std::string waiting;
    std::function<void(const std::string&)> deliverTo;
    {
        std::lock_guard lock(Links().mutex);
        Links().handler = std::move(handler);
        // An empty handler leaves the link waiting for a real one; clearing the flag keeps a later
        // handler from receiving it again.
        if (Links().pending && Links().handler) {
            Links().pending = false;
            waiting = Links().url;
            deliverTo = Links().handler;
        }
    }
    if (deliverTo) {
        deliverTo(waiting);
    }
}

}  // namespace Engine
