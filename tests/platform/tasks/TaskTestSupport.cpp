#include "tests/platform/tasks/TaskTestSupport.h"

namespace Engine::TaskTests {

// Out of line on purpose: pthread_self is declared const, so inside a coroutine clang may reuse
// one call's result across a suspension that changed threads. A call into another translation
// unit cannot be merged that way.
std::thread::id ThisThreadId() {
    return std::this_thread::get_id();
}

}  // namespace Engine::TaskTests
