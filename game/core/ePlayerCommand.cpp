/*
 * Defines the reflection data for the heads-up window's pawn commands.
 */
#include "game/core/ePlayerCommand.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::ePlayerCommand);
