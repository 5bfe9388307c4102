#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/LogSink.h"

namespace Engine {

/// One line as it reached the console.
struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

/// Keeps every line it receives, exactly as written; tests assert on it. Worker and io threads
/// log too, so a test may read while another thread writes: every access takes the sink's lock,
/// and the readers answer with copies.
class CaptureLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;

    std::vector<LogLine> Lines() const;
    /// Lines of one level only, in the order written.
    std::vector<std::string> Texts(LogLevel level) const;
    /// Number of lines of `level` whose text equals `text` exactly.
    int Count(LogLevel level, std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace Engine
