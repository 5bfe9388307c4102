#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The kind of a board square; also the `Type` column of the estate tables.
enum class eBoardNodeType : int {
    StartPoint = 0,
    Estate = 1,
    Chance = 2,
    Vacation = 3,
    Travel = 4,
    Saving = 5,
    Max = 6,
    None = 7
};
BOOST_DESCRIBE_ENUM(eBoardNodeType, StartPoint, Estate, Chance, Vacation, Travel, Saving, Max, None)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eBoardNodeType);
