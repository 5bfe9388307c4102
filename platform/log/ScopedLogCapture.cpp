/*
 * Diverts console lines into a private sink from construction to destruction, then restores the
 * standard-error setting found at the start, so nested captures must end in reverse order.
 */
#include "platform/log/ScopedLogCapture.h"

#include "platform/log/LogConsole.h"

namespace Engine {

ScopedLogCapture::ScopedLogCapture(bool keepStandardError)
    : sink_(std::make_shared<CaptureLogSink>()), previousStandardError_(LogConsole::StandardErrorEnabled()) {
    if (!keepStandardError) {
        LogConsole::SetStandardErrorEnabled(false);
    }
    LogConsole::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() {
    LogConsole::RemoveSink(sink_);
    LogConsole::SetStandardErrorEnabled(previousStandardError_);
}

}  // namespace Engine
