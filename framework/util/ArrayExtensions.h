#pragma once

#include <span>

namespace Oskel {

/// Array helpers of the toolbox.
class ArrayExtensions {
public:
    ArrayExtensions() = delete;

    /// True for a missing (null data) or zero-length array.
    template <class T>
    static bool IsNullOrEmpty(std::span<const T> array) {
        return array.data() == nullptr || array.empty();
    }
    template <class Range>
    static bool IsNullOrEmpty(const Range* array) {
        return array == nullptr || array->empty();
    }
};

}  // namespace Oskel
