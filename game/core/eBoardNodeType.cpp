/*
 * Defines the reflection data for the kinds of board square.
 */
#include "game/core/eBoardNodeType.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eBoardNodeType);
