/*
 * Defines the reflection data for one entry of owned products.
 */
#include "game/core/FbNetData_Product.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbNetData_Product);
