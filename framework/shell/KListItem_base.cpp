/*
 * Supplies the reflection definition for the marker class of list rows.
 */
#include "framework/shell/KListItem_base.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::KListItem_base);
