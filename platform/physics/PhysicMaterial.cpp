/*
 * Registers the surface material type with the reflection system.
 */
#include "platform/physics/PhysicMaterial.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Engine::PhysicMaterial);
