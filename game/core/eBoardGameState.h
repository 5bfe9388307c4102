#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The states of a match: a one-frame ready step, the turn loop, the result.
enum class eBoardGameState : int { Ready = 0, IngameProcess = 1, Result = 2, Max = 3, None = 4 };
BOOST_DESCRIBE_ENUM(eBoardGameState, Ready, IngameProcess, Result, Max, None)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eBoardGameState);
