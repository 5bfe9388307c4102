#pragma once

#include <string_view>

#include "platform/log/LogLevel.h"

namespace Engine {

/// A destination for log lines. Sinks are called under the console's lock, one line at a time,
/// so an implementation needs no locking of its own but must not log from inside Write.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

}  // namespace Engine
