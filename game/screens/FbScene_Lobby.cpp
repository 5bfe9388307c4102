/*
 * Defines the reflection data of the lobby scene and its settings.
 */
#include "game/screens/FbScene_Lobby.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_Lobby::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbScene_Lobby);
