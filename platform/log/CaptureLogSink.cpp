/*
 * Log lines are appended to one in-memory vector in arrival order, and the readers copy or scan it
 * from the start, so their answers cover what has arrived since the last Clear.
 */
#include "platform/log/CaptureLogSink.h"

#include <algorithm>

namespace Engine {

void CaptureLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    // The text is copied because the characters behind the view may be gone once the call returns.
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> CaptureLogSink::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::vector<std::string> CaptureLogSink::Texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& line : lines_) {
        if (line.level == level) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

int CaptureLogSink::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text == text;
    }));
}

}  // namespace Engine
