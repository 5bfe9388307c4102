/*
 * Expands each text with its arguments first, then hands the finished line to the engine console
 * at the level of the method called. ColorWrite puts a colour tag pair around the unexpanded text
 * and goes through Write, so plain and coloured lines share one path.
 */
#include "framework/shell/KLogger.h"

#include "platform/log/LogConsole.h"

namespace Oskel {

void KLogger::Write(std::string_view log, Args args) {
    Engine::LogConsole::Info(Engine::Format(log, args));
}

void KLogger::WriteWarning(std::string_view log, Args args) {
    Engine::LogConsole::Warning(Engine::Format(log, args));
}

void KLogger::WriteError(std::string_view log, Args args) {
    Engine::LogConsole::Error(Engine::Format(log, args));
}

std::string_view KLogger::OpeningTag(eLogColor col) {
    switch (col) {
        case eLogColor::BLACK:
            return "<color=black>";
        case eLogColor::RED:
            return "<color=red>";
        case eLogColor::YELLOW:
            return "<color=yellow>";
        case eLogColor::BLUE:
            return "<color=blue>";
        case eLogColor::GRAY:
            return "<color=gray>";
        case eLogColor::GREEN:
            return "<color=green>";
        case eLogColor::CYAN:
            return "<color=cyan>";
        case eLogColor::CLEAR:
            return "<color=clear>";
        case eLogColor::WHITE:
            // Leaves the switch for the empty view below, which ColorWrite takes as the sign to
            // add no closing tag either.
            break;
    }
    return {};
}

void KLogger::ColorWrite(eLogColor col, std::string_view log, Args args) {
    const std::string_view tag = OpeningTag(col);
    if (tag.empty()) {
        Write(log, args);
        return;
    }
    std::string format;
    // The 8 is the length of "</color>", so the three appends fit the reserved space.
    format.reserve(tag.size() + log.size() + 8);
    format.append(tag).append(log).append("</color>");
    Write(format, args);
}

}  // namespace Oskel
