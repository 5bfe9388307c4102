/*
 * Defines the reflection data for the user record's two texts.
 */
#include "game/core/FbNetData_User.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbNetData_User);
