#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel {

/// When a KObject undoes an event registration by itself.
enum class eEntityEventAutoRemove {
    None = 0,     ///< stays until removed by hand
    Disable = 1,  ///< undone when the component is disabled
    Destroy = 2,  ///< undone when the component is destroyed
};
BOOST_DESCRIBE_ENUM(eEntityEventAutoRemove, None, Disable, Destroy)

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::eEntityEventAutoRemove);
