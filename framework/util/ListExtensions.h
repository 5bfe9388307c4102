#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Oskel {

/// List helpers of the toolbox.
class ListExtensions {
public:
    ListExtensions() = delete;

    /// Appends `element` unless an equal one is there; true when appended.
    template <class T>
    static bool AddUnique(std::vector<T>& list, const T& element) {
        if (std::find(list.begin(), list.end(), element) != list.end()) {
            return false;
        }
        list.push_back(element);
        return true;
    }
    /// Cuts the tail down to `size`, or appends copies of `element` up to it.
    template <class T>
    static void Resize(std::vector<T>& list, std::size_t size, const T& element = T{}) {
        if (size < list.size()) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(size), list.end());
        } else {
            list.reserve(size);
            list.resize(size, element);
        }
    }
};

}  // namespace Oskel
