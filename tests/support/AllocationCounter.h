#pragma once

#include <cstdint>

namespace Testing {

/// Heap allocations (operator new) made by the calling thread while counting is on. Linking
/// AllocationCounter.cpp replaces the program's operator new and delete (plain malloc, counted), so
/// a program that links it is one of its own: benchmarks and tests that show a loop allocates nothing.
class AllocationCounter {
public:
    static void Start();
    /// The allocations since Start, counting on.
    static std::uint64_t Count();
    /// Stops counting and gives the allocations since Start.
    static std::uint64_t Stop();
};

}  // namespace Testing
