#pragma once

#include "game/board/FbBaseObject.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// Marks a collider of the board's surface: a die's side marker that touches one of these is on
/// the ground.
class FcBoardGround : public FbBaseObject {
private:
    BOOST_DESCRIBE_CLASS(FcBoardGround, (FbBaseObject), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FcBoardGround);
