/*
 * Defines the reflection data for the savings and travel notices.
 */
#include "game/core/eNoticeType.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::eNoticeType);
