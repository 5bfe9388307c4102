/*
 * Defines the reflection data for the record of owned things.
 */
#include "game/core/FbNetData_Inventory.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbNetData_Inventory);
