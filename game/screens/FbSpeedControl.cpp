/*
 * Steps the match speed round a cycle of three and keeps the label in step. The control stores no
 * speed itself: Speed() derives it from the scene's time scale and skip flag, OnClick_Speed writes
 * those two, and ShowSpeed reads them again every frame.
 */
#include "game/screens/FbSpeedControl.h"

#include "game/screens/FbMatchControls.h"
#include "platform/reflect/Reflect.h"
#include "platform/ui/Text.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbSpeedControl);

namespace Oskel::Pennyroad {
namespace {

constexpr float kDoubleSpeed = 2.0f;

}  // namespace

FbSpeedControl::eSpeed FbSpeedControl::Speed() const {
    const FbMatchControls* scene = MatchControls();
    if (!scene) {
        return eSpeed::Normal;
    }
    // Skip is tested first because the double time scale stays on beneath it; by the scale alone
    // it would read as Double.
    if (scene->SkipHops()) {
        return eSpeed::Skip;
    }
    return scene->TimeScale() > 1.0f ? eSpeed::Double : eSpeed::Normal;
}

const char* FbSpeedControl::SpeedName(eSpeed speed) {
    switch (speed) {
        case eSpeed::Double:
            return "속도 2배";
        case eSpeed::Skip:
            return "바로 이동";
        case eSpeed::Normal:
            break;
    }
    return "속도 1배";
}

void FbSpeedControl::OnClick_Speed() {
    FbMatchControls* scene = MatchControls();
    if (!scene) {
        return;
    }
    switch (Speed()) {
        case eSpeed::Normal:
            scene->SetTimeScale(kDoubleSpeed);
            break;
        case eSpeed::Double:
            scene->SetSkipHops(true);
            break;
        case eSpeed::Skip:
            // Both settings have to be undone: with only the flag cleared, the scale of 2 would
            // read as Double again.
            scene->SetSkipHops(false);
            scene->SetTimeScale(1.0f);
            break;
    }
    ShowSpeed();
}

void FbSpeedControl::OnEnable() {
    ShowSpeed();
}

void FbSpeedControl::Update() {
    ShowSpeed();
}

void FbSpeedControl::ShowSpeed() {
    Engine::Text* label = Label.get();
    if (!label) {
        return;
    }
    // Written only when it changes: an unchanged label costs no layout and no allocation.
    const char* shown = SpeedName(Speed());
    if (label->text != shown) {
        label->text = shown;
    }
}

}  // namespace Oskel::Pennyroad
