#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The kind of an inventory item.
enum class eItemType : int { None = 0, Item1 = 1, Item2 = 2, Max = 3 };
BOOST_DESCRIBE_ENUM(eItemType, None, Item1, Item2, Max)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eItemType);
