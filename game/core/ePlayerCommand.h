#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// What the heads-up window asks of the match for the pupil's pawn.
enum class ePlayerCommand : int { None = 0, RollDice = 1 };
BOOST_DESCRIBE_ENUM(ePlayerCommand, None, RollDice)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::ePlayerCommand);
