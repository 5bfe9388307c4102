#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// Where a die is in its throw: without markers, waiting hidden at its throw point, rolling, settled.
enum class eDiceState : int { Null = 0, Ready = 1, Rolling = 2, Finish = 3 };
BOOST_DESCRIBE_ENUM(eDiceState, Null, Ready, Rolling, Finish)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eDiceState);
