/*
 * Defines the reflection data for the stages of a throw.
 */
#include "game/core/eDiceState.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eDiceState);
