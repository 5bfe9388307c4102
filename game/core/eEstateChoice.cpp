/*
 * Defines the reflection data for the pupil's estate panel decisions.
 */
#include "game/core/eEstateChoice.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eEstateChoice);
