#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/log/LogLevel.h"
#include "platform/log/LogSink.h"

namespace Engine {

/// The engine's log console. Every line of the system ends here: standard error (on by default),
/// an optional log file and any attached sinks. Text passes through untouched, so the framework's
/// colour tags ("<color=red>...</color>") arrive as written. Safe to call from any thread.
class LogConsole {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
    /// Inside a catch block: logs the exception being handled as an error,
    /// "Exception in <where>: <what>", so that one throwing hook never ends the frame loop.
    static void EscapedException(std::string_view where);

    /// Standard error output; tests that capture lines usually turn it off to keep their output short.
    static void SetStandardErrorEnabled(bool enabled);
    static bool StandardErrorEnabled();

    /// Appends every further line to `path` (created with its folder when missing). Returns false and
    /// logs an error when the file cannot be opened; the previous file, if any, is closed either way.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
};

}  // namespace Engine
