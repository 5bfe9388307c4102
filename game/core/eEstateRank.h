#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The colour group of an estate; the `Rank` column of the estate tables.
enum class eEstateRank : int { Orange = 0, Green = 1, Purple = 2, Red = 3 };
BOOST_DESCRIBE_ENUM(eEstateRank, Orange, Green, Purple, Red)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eEstateRank);
