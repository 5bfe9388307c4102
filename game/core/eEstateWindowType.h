#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// What the real estate window offers: buying the land, building on one's own land, or paying
/// the rent on someone else's.
enum class eEstateWindowType : int { Buy = 0, Build = 1, Pay = 2 };
BOOST_DESCRIBE_ENUM(eEstateWindowType, Buy, Build, Pay)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eEstateWindowType);
