#pragma once

#include <cstddef>
#include <functional>

namespace Oskel {

/// An equality test made of a function. Every hash is 0, so a hashed container compares every
/// pair with the function: right for any test, slow for many elements.
template <class T>
class LambdaComparer {
public:
    explicit LambdaComparer(std::function<bool(const T&, const T&)> expression)
        : _expression(std::move(expression)) {}
    bool operator()(const T& x, const T& y) const { return _expression(x, y); }
    std::size_t Hash(const T&) const { return 0; }

private:
    std::function<bool(const T&, const T&)> _expression;
};

}  // namespace Oskel
