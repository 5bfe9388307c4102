/*
 * Provides the reflection definition for the enum declared in the header.
 */
#include "game/board/nodes/eEstateWindowType.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eEstateWindowType);
