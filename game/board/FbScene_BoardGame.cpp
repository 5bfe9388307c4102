/*
 * Registers the board scene and its nested settings with reflection.
 */
#include "game/board/FbScene_BoardGame.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_BoardGame::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_BoardGame);
