#pragma once

#include <memory>

#include "platform/web/CancellationToken.h"

namespace Engine {

/// The side that cancels: hands out tokens and requests cancellation once.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    CancellationToken Token() const { return CancellationToken(state_); }
    /// Runs the registered callbacks on this thread; later calls do nothing.
    void Cancel();
    bool IsCancellationRequested() const { return state_->cancelled.load(); }

private:
    std::shared_ptr<CancellationToken::State> state_;
};

}  // namespace Engine
