/*
 * Records log lines in arrival order and answers queries by scanning the whole list.
 */
#include "platform/log/CaptureLogSink.h"

#include <algorithm>

namespace Engine {

void CaptureLogSink::Write(LogLevel level, std::string_view text) {
    // The view is only borrowed for the call, so the text is copied.
    lines_.push_back({level, std::string(text)});
}

std::vector<std::string> CaptureLogSink::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    for (const auto& line : lines_) {
        if (line.level == level) {
            // Copies the text, so the result stays valid after Clear().
            texts.push_back(line.text);
        }
    }
    return texts;
}

int CaptureLogSink::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.level == level && line.text == text;
    }));
}

}  // namespace Engine
