#pragma once

#include <cstdint>
#include <string>

namespace Engine {

/// One named value of an enumeration. Values are kept as 64-bit integers; an enumeration over an
/// unsigned 64-bit type keeps the bits of values above the signed range.
struct Enumerator {
    std::string name;
    std::int64_t value = 0;
};

}  // namespace Engine
