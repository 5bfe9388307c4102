/*
 * Hands a behaviour's enable and routine requests to the current runtime, looked up afresh on each
 * call, passing the behaviour along as the one concerned. Without a runtime, stops do nothing and
 * starting a routine logs an error and yields an empty handle.
 */
#include "platform/scene/Behaviour.h"

#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"

namespace Engine {

Behaviour::~Behaviour() {
    // Normally the runtime stopped them at destruction; this covers a behaviour that dies with the
    // runtime's own teardown.
    if (Runtime* runtime = Runtime::Current()) {
        runtime->StopAllRoutines(*this);
    }
}

void Behaviour::SetEnabled(bool enabled) {
    if (Runtime* runtime = Runtime::Current()) {
        runtime->SetEnabled(*this, enabled);
    } else {
        // With no runtime to apply the change, only the flag is kept.
        enabled_ = enabled;
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error("StartCoroutine needs a running engine");
        return {};
    }
    return runtime->StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
    if (Runtime* runtime = Runtime::Current()) {
        runtime->StopRoutine(*this, handle);
    }
}

void Behaviour::StopAllCoroutines() {
    if (Runtime* runtime = Runtime::Current()) {
        runtime->StopAllRoutines(*this);
    }
}

}  // namespace Engine
