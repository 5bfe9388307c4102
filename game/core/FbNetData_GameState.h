/*
 * Declares a reflected record that holds a single stage number.
 */
#pragma once

#include <boost/describe/class.hpp>

#include "game/core/FbNetData.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// The saved game state.
class FbNetData_GameState : public FbNetData {
public:
    // Separate from FbNetDataCenter::Stage; nothing here keeps the two equal.
    int Stage = 0;

    BOOST_DESCRIBE_CLASS(FbNetData_GameState, (FbNetData), (Stage), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbNetData_GameState);
