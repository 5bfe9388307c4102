/*
 * Defines the reflection data for the game's base offline record.
 */
#include "game/core/FbNetData.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbNetData);
