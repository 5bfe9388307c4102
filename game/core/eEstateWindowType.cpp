/*
 * Defines the reflection data for the estate window's three modes.
 */
#include "game/core/eEstateWindowType.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eEstateWindowType);
