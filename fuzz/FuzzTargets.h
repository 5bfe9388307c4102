#pragma once

#include <cstddef>
#include <cstdint>

namespace Fuzz {

/// One fuzz target's libFuzzer entry points, as fuzz_replay calls them.
struct Target {
    const char* name;
    /// libFuzzer's optional set-up, run once before the first input; null when the target has none.
    int (*initialize)(int* argc, char*** argv);
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
};

/// Every target of the build (generated from the sources of fuzz/).
extern const Target kTargets[];
extern const std::size_t kTargetCount;

}  // namespace Fuzz
