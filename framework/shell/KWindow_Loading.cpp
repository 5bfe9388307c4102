/*
 * Puts the bar and the percentage at zero each time the window is enabled, then drives both from
 * one progress value; a layout may lack either one.
 */
#include "framework/shell/KWindow_Loading.h"

#include "platform/reflect/Reflect.h"
#include "platform/text/Format.h"

ENGINE_REFLECT_DEFINE(Oskel::KWindow_Loading);

namespace Oskel {

void KWindow_Loading::Awake() {
    KWindow_base::Awake();
    instance_ = this;
}

void KWindow_Loading::OnEnable() {
    KWindow_base::OnEnable();
    if (Engine::Slider* slider = LoadingSlider.get()) {
        slider->SetValue(0.0f);
    }
    if (Engine::Text* percent = LoadingPercent.get()) {
        percent->text = "0 %";
    }
}

// The bar takes the fraction as it comes and only the text is scaled: 0.25 shows as "25 %".
void KWindow_Loading::SetProgress(float progress) {
    if (Engine::Slider* slider = LoadingSlider.get()) {
        slider->SetValue(progress);
    }
    if (Engine::Text* percent = LoadingPercent.get()) {
        percent->text = Engine::Format("{0:0} %", {progress * 100.0f});
    }
}

}  // namespace Oskel
