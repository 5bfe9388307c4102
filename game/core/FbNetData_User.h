#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "game/core/FbNetData.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The user record. Nothing fills it: the game keeps no credentials on the device.
class FbNetData_User : public FbNetData {
public:
    std::string UserID;
    std::string Password;

    BOOST_DESCRIBE_CLASS(FbNetData_User, (FbNetData), (UserID, Password), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbNetData_User);
