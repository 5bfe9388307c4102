#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// What the pupil decided on an estate panel, handed back to the square that applies it: buy the
/// land, build the next building, pay the rent, spend a toll pass instead, or leave it.
enum class eEstateChoice : int { Buy = 0, Build = 1, Pay = 2, UseHipath = 3, Decline = 4 };
BOOST_DESCRIBE_ENUM(eEstateChoice, Buy, Build, Pay, UseHipath, Decline)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eEstateChoice);
