/*
 * Provides the reflection definition for TestLine, whose points sit in the header.
 */
#include "game/board/effects/TestLine.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::TestLine);
