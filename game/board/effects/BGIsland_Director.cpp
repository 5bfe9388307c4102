/*
 * Registers BGIsland_Director for reflection; its object list is the described field.
 */
#include "game/board/effects/BGIsland_Director.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::BGIsland_Director);
