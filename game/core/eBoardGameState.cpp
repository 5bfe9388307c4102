/*
 * Defines the reflection data for the states of a match.
 */
#include "game/core/eBoardGameState.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eBoardGameState);
