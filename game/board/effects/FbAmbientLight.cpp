#include "game/board/effects/FbAmbientLight.h"

#include "platform/reflect/Reflect.h"
#include "platform/render/RenderSettings.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbAmbientLight);

namespace Oskel::Pennyroad {

void FbAmbientLight::OnEnable() {
    _previous = Engine::RenderSettings::ambientLight();
    Engine::RenderSettings::SetAmbientLight(color);
}

void FbAmbientLight::OnDisable() {
    Engine::RenderSettings::SetAmbientLight(_previous);
}

}  // namespace Oskel::Pennyroad
