/*
 * Defines the reflection data for one entry of owned items.
 */
#include "game/core/FbNetData_Item.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbNetData_Item);
