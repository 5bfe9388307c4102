/*
 * Registers eBoardGameState for reflection, with the enumerators described beside it.
 */
#include "game/board/eBoardGameState.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eBoardGameState);
