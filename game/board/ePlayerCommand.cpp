/*
 * Registers ePlayerCommand for reflection, with both of its described enumerators.
 */
#include "game/board/ePlayerCommand.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::ePlayerCommand);
