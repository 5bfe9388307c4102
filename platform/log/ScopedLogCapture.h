#pragma once

#include <memory>

#include "platform/log/CaptureLogSink.h"

namespace Engine {

/// Attaches a capture sink for its lifetime (and, unless asked otherwise, silences standard
/// error meanwhile). The usual way for a test to read what was logged.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool keepStandardError = false);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CaptureLogSink& Sink() { return *sink_; }
    const CaptureLogSink& Sink() const { return *sink_; }

private:
    std::shared_ptr<CaptureLogSink> sink_;
    bool previousStandardError_;
};

}  // namespace Engine
