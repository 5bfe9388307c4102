/*
 * Defines the reflection data for one question of the quiz table.
 */
#include "game/core/FbDataInfo_Quiz.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbDataInfo_Quiz);
