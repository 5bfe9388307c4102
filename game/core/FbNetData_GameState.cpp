/*
 * Defines the reflection data for the saved game state record.
 */
#include "game/core/FbNetData_GameState.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbNetData_GameState);
