/*
 * Registers FcBoardGround with the reflection system; the class adds no behaviour.
 */
#include "game/board/FcBoardGround.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FcBoardGround);
