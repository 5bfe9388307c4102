#include "platform/tasks/MainThreadScope.h"

#include <utility>

#include "platform/tasks/MainThread.h"
#include "platform/tasks/SynchronizationContext.h"

namespace Engine {

MainThreadScope::MainThreadScope()
    : context_(SynchronizationContext::Create("main thread")),
      previousContext_(MainThread::Context()),
      previousId_(MainThread::Id()) {
    previousCurrent_ = SynchronizationContext::SetCurrent(context_);
    MainThread::Record(std::this_thread::get_id(), context_);
}

MainThreadScope::~MainThreadScope() {
    MainThread::Record(previousId_, std::move(previousContext_));
    SynchronizationContext::SetCurrent(std::move(previousCurrent_));
    // Nothing drains this context any more: whatever still waits to come back through it is
    // dropped now, and awaiters that try later fail at once instead of hanging.
    context_->Close();
}

}  // namespace Engine
