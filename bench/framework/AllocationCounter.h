#pragma once

#include <cstdint>

namespace Bench {

/// Heap allocations (operator new) made by the calling thread while counting is on.
class AllocationCounter {
public:
    static void Start();
    /// Stops counting and gives the allocations since Start.
    static std::uint64_t Stop();
};

}  // namespace Bench
