#pragma once

#include <memory>

namespace Oskel {

/// Base of objects that copy themselves.
class Prototype {
public:
    virtual ~Prototype() = default;
    virtual std::unique_ptr<Prototype> Clone() const = 0;
};

}  // namespace Oskel
