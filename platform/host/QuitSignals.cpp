#include "platform/host/QuitSignals.h"

#include <atomic>
#include <csignal>
#include <string>

#include <signal.h>

#include "platform/host/Application.h"
#include "platform/log/LogConsole.h"

namespace Engine {

namespace {

// Lock-free, so the handler may touch them.
std::atomic<int> pendingSignal{0};
std::atomic<bool> quitAsked{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void HandleQuitSignal(int signal) {
    if (quitAsked.exchange(true)) {
        // Asked twice: the quit steps did not end the program soon enough for whoever asked.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    pendingSignal.store(signal);
}

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};

}  // namespace

void QuitSignals::Install() {
    struct sigaction action = {};
    action.sa_handler = HandleQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on; the flag is looked at by the next frame anyway.
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals) {
        // A signal the parent set to be ignored stays ignored: a shell does that to SIGINT for the
        // jobs it starts in the background, so that Ctrl+C in the terminal does not reach them.
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        if (sigaction(signal, &action, nullptr) != 0) {
            LogConsole::Warning(std::string("Cannot handle ") + Name(signal) +
                                "; it will end the game at once");
        }
    }
}

void QuitSignals::Uninstall() {
    for (int signal : kQuitSignals) {
        std::signal(signal, SIG_DFL);
    }
    pendingSignal.store(0);
    quitAsked.store(false);
}

bool QuitSignals::Received() {
    return quitAsked.load();
}

int QuitSignals::Take() {
    return pendingSignal.exchange(0);
}

bool QuitSignals::QuitIfSignalled() {
    const int signal = Take();
    if (signal == 0) {
        return false;
    }
    LogConsole::Info(std::string("Quit requested by ") + Name(signal) +
                     ": the quit steps run, then the game ends");
    Application::Quit();
    return true;
}

const char* QuitSignals::Name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        default:
            return "a signal";
    }
}

}  // namespace Engine
