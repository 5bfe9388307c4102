#pragma once

#include <string_view>

namespace Engine {

/// Severity of a log line; the console has exactly these three.
enum class LogLevel { Info, Warning, Error };

/// Lower-case name used as the line prefix: "info", "warning", "error".
std::string_view LogLevelName(LogLevel level);

}  // namespace Engine
