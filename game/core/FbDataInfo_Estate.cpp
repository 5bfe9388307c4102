/*
 * Defines the reflection data for one estate row of a board table.
 */
#include "game/core/FbDataInfo_Estate.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbDataInfo_Estate);
