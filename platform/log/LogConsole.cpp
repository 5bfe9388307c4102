/*
 * Sends each log line to standard error, to an optional file and to the registered sinks, all held
 * in one process-wide state. The first two receive a formatted line, the sinks the bare level and
 * text. Writing and every change of destination take the same mutex, so lines from different
 * threads do not mix and no destination changes mid-line.
 */
#include "platform/log/LogConsole.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace Engine {

namespace {

struct ConsoleState {
    std::mutex mutex;
    bool standardError = true;
    std::ofstream file;
    std::vector<std::shared_ptr<LogSink>> sinks;
};

// Intentionally leaked: worker threads and static destructors may still log during shutdown.
ConsoleState& State() {
    static ConsoleState* state = new ConsoleState();
    return *state;
}

std::string FormatLine(LogLevel level, std::string_view text) {
    std::string line;
    // Four fixed characters surround the level name, which leaves eight for the name; a longer one
    // only costs a reallocation.
    line.reserve(text.size() + 12);
    line += '[';
    line += LogLevelName(level);
    line += "] ";
    line += text;
    line += '\n';
    return line;
}

}  // namespace

void LogConsole::EscapedException(std::string_view where) {
    const std::string prefix = "Exception in " + std::string(where) + ": ";
    try {
        // Rethrows the exception being handled to learn its type, so this must be called from
        // inside a catch block; with no exception active, a bare throw ends the process through
        // std::terminate.
        throw;
    } catch (const std::exception& error) {
        Error(prefix + error.what());
    } catch (...) {
        Error(prefix + "unknown exception");
    }
}

void LogConsole::Write(LogLevel level, std::string_view text) {
    ConsoleState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.standardError || state.file.is_open()) {
        const std::string line = FormatLine(level, text);
        if (state.standardError) {
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (state.file.is_open()) {
            state.file << line;
            // Flushing after each line hands it to the system at once, so a later crash of the
            // process does not lose it.
            state.file.flush();
        }
    }
    // Sinks run with the mutex held, so a sink must not log or add and remove sinks from its
    // Write: the mutex is not recursive.
    for (const auto& sink : state.sinks) {
        sink->Write(level, text);
    }
}

void LogConsole::SetStandardErrorEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().standardError = enabled;
}

bool LogConsole::StandardErrorEnabled() {
    std::lock_guard lock(State().mutex);
    return State().standardError;
}

bool LogConsole::OpenFile(const std::filesystem::path& path) {
    {
        ConsoleState& state = State();
        std::lock_guard lock(state.mutex);
        state.file.close();
        // Closing a stream that has no open file sets its fail bit, which is reset here before the
        // next open.
        state.file.clear();
        std::error_code ec;
        if (path.has_parent_path()) {
            // A failure is only caught in ec, not reported, because the open below then fails and
            // leads to the error.
            std::filesystem::create_directories(path.parent_path(), ec);
        }
        // Append mode keeps what earlier runs wrote, and binary mode keeps '\n' as one byte on
        // Windows.
        state.file.open(path, std::ios::out | std::ios::app | std::ios::binary);
        if (state.file.is_open()) {
            return true;
        }
    }
    // Reported outside the block above, once its lock is released, as Write takes the same mutex.
    Error("Cannot open the log file " + path.string());
    return false;
}

void LogConsole::CloseFile() {
    std::lock_guard lock(State().mutex);
    State().file.close();
}

void LogConsole::AddSink(std::shared_ptr<LogSink> sink) {
    // Write calls each sink without a null test, so null is kept out here.
    if (!sink) {
        return;
    }
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void LogConsole::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    // Compares pointers and drops every entry of this sink, even if it was added twice; an unknown
    // sink changes nothing.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

}  // namespace Engine
