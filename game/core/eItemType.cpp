/*
 * Defines the reflection data for the kinds of inventory item.
 */
#include "game/core/eItemType.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eItemType);
