#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The notices of the savings and travel squares: paid into the pot, the pot paid out, travel.
/// The event window's pages are numbered the same way.
enum class eNoticeType : int { Saving = 0, Recept = 1, Travel = 2 };
BOOST_DESCRIBE_ENUM(eNoticeType, Saving, Recept, Travel)

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::eNoticeType);
