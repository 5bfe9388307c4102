#pragma once

#include <boost/describe/enum.hpp>

#include "platform/reflect/ReflectDeclare.h"

namespace Oskel {

/// Which buttons a message box shows.
enum class eMessageBoxType {
    None = 0,   ///< none: it closes only from code
    OK = 1,     ///< OK
    YESNO = 2,  ///< YES and NO
};
BOOST_DESCRIBE_ENUM(eMessageBoxType, None, OK, YESNO)

/// The button that closed a message box.
enum class eMessageBoxButton {
    OK = 0,
    YES = 1,
    NO = 2,
};
BOOST_DESCRIBE_ENUM(eMessageBoxButton, OK, YES, NO)

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::eMessageBoxType);
ENGINE_REFLECT_DECLARE(Oskel::eMessageBoxButton);
