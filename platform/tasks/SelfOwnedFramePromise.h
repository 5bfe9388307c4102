#pragma once

namespace Engine {

/// Marks a coroutine promise whose frame owns itself: nobody holds a handle to destroy it, so the
/// frame lives until it runs to its end. A pending resumption of such a frame that is dropped
/// (a queue shut down before running it) destroys the frame, which is how its task learns that it
/// was abandoned instead of waiting forever.
class SelfOwnedFramePromise {};

}  // namespace Engine
