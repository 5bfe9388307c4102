#pragma once

#include <cstdint>

namespace Oskel {

/// Bit-flag helpers for 32- and 64-bit flags.
class KBitMask {
public:
    KBitMask() = delete;

    template <class Flags>
    static void SetMask(Flags& flags, Flags flagValue) {
        flags = flags | flagValue;
    }
    template <class Flags>
    static void UnsetMask(Flags& flags, Flags flagValue) {
        flags = flags & ~flagValue;
    }
    /// True when `flag` is not 0 and all its bits are set in `flags`.
    template <class Flags>
    static bool IsMaskSet(Flags flags, Flags flag) {
        return flag != 0 && (flags & flag) == flag;
    }
};

}  // namespace Oskel
