#pragma once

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

/// Keeps every line it receives, exactly as written; tests assert on it.
class CaptureLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;

    const std::vector<LogLine>& Lines() const { return lines_; }
    /// Lines of one level only, in the order written.
    std::vector<std::string> Texts(LogLevel level) const;
    /// Number of lines of `level` whose text equals `text` exactly.
    int Count(LogLevel level, std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
};

}  // namespace Engine
