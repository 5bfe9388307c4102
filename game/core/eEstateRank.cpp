/*
 * Defines the reflection data for the colour groups of estates.
 */
#include "game/core/eEstateRank.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eEstateRank);
