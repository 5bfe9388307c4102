#pragma once

namespace Engine {

/// `co_await NextFrame{};` resumes the routine in the next frame's routine phase.
struct NextFrame {};

}  // namespace Engine
