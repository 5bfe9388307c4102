#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace Oskel {

/// Sequence helpers of the toolbox over any range (std::vector, std::span, arrays).
class LinqExtensions {
public:
    LinqExtensions() = delete;

    /// `action` on each element, in order.
    template <class Range, class Action>
    static void ForEach(Range&& source, Action&& action) {
        for (auto&& element : source) {
            action(element);
        }
    }
    /// The element with the smallest key, the first among equal keys; a default value when empty.
    template <class Range, class Selector>
    static auto MinBy(const Range& source, Selector propSelector) {
        return Pick(source, propSelector, [](const auto& key, const auto& best) { return key < best; });
    }
    /// The element with the largest key, the last among equal keys; a default value when empty.
    template <class Range, class Selector>
    static auto MaxBy(const Range& source, Selector propSelector) {
        return Pick(source, propSelector, [](const auto& key, const auto& best) { return !(key < best); });
    }
    /// The elements of listA that `lambda` finds equal to none of listB, each distinct one once, in
    /// listA's order.
    template <class T, class Equal>
    static std::vector<T> Except(const std::vector<T>& listA, const std::vector<T>& listB, Equal lambda) {
        return Filter(listA, listB, lambda, false);
    }
    /// The elements of listA that `lambda` finds equal to one of listB, each distinct one once.
    template <class T, class Equal>
    static std::vector<T> Intersect(const std::vector<T>& listA, const std::vector<T>& listB, Equal lambda) {
        return Filter(listA, listB, lambda, true);
    }
    /// Position of the first element satisfying `predicate`, or -1. A missing list or predicate
    /// raises std::invalid_argument naming "items" or "predicate".
    template <class T, class Predicate>
    static int FindIndex(const std::vector<T>* items, const Predicate& predicate) {
        if (items == nullptr) {
            throw std::invalid_argument("items");
        }
        if constexpr (requires { predicate == nullptr; }) {
            if (predicate == nullptr) {
                throw std::invalid_argument("predicate");
            }
        }
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (predicate((*items)[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

private:
    template <class Range, class Selector, class Better>
    static auto Pick(const Range& source, Selector& select, Better better) {
        using Element = std::remove_cvref_t<decltype(*std::begin(source))>;
        auto it = std::begin(source);
        if (it == std::end(source)) {
            return Element{};
        }
        auto best = it;
        auto bestKey = select(*it);
        for (++it; it != std::end(source); ++it) {
            auto key = select(*it);
            if (better(key, bestKey)) {
                best = it;
                bestKey = std::move(key);
            }
        }
        return Element(*best);
    }
    template <class T, class Equal>
    static std::vector<T> Filter(const std::vector<T>& listA, const std::vector<T>& listB, Equal& equal,
                                 bool keep) {
        std::vector<T> result;
        for (const T& a : listA) {
            bool inB = false;
            for (const T& b : listB) {
                inB = inB || equal(a, b);
            }
            bool seen = false;
            for (const T& r : result) {
                seen = seen || equal(a, r);
            }
            if (inB == keep && !seen) {
                result.push_back(a);
            }
        }
        return result;
    }
};

}  // namespace Oskel
