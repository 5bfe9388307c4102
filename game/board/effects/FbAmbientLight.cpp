#include "game/board/effects/FbAmbientLight.h"

#include <algorithm>
#include <vector>

#include "platform/reflect/Reflect.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Ref.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbAmbientLight);

namespace Oskel::Pennyroad {

namespace {

// The enabled lights, the last enabled at the back, and the light before the first of them. Weak
// references: a light whose runtime went without disabling it reads as gone.
struct AmbientStack {
    std::vector<Engine::Ref<FbAmbientLight>> lights;
    Engine::Color before;
};

AmbientStack& Stack() {
    static AmbientStack stack;
    return stack;
}

}  // namespace

void FbAmbientLight::OnEnable() {
    AmbientStack& stack = Stack();
    std::erase_if(stack.lights, [](const Engine::Ref<FbAmbientLight>& light) { return !light; });
    if (stack.lights.empty()) {
        stack.before = Engine::RenderSettings::ambientLight();
    }
    stack.lights.push_back(this);
    Engine::RenderSettings::SetAmbientLight(color);
}

void FbAmbientLight::OnDisable() {
    AmbientStack& stack = Stack();
    std::erase_if(stack.lights,
                  [this](const Engine::Ref<FbAmbientLight>& light) { return !light || light.get() == this; });
    Engine::RenderSettings::SetAmbientLight(stack.lights.empty() ? stack.before : stack.lights.back()->color);
}

}  // namespace Oskel::Pennyroad
