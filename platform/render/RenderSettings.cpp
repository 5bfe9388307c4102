/*
 * The ambient light lives in a service of the current runtime; with no runtime, reads give the
 * default colour and writes are dropped.
 */
#include "platform/render/RenderSettings.h"

#include "platform/scene/Runtime.h"

namespace Engine {

Color RenderSettings::ambientLight() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->Service<State>().ambient : State{}.ambient;
}

void RenderSettings::SetAmbientLight(const Color& color) {
    if (Runtime* runtime = Runtime::Current()) {
        runtime->Service<State>().ambient = color;
    }
}

}  // namespace Engine
