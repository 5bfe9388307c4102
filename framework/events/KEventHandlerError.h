#pragma once

#include <stdexcept>

namespace Oskel {

/// A registration or unregistration whose handler takes another argument list than the handlers
/// already under that name.
class KEventHandlerError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace Oskel
