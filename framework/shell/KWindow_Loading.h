#pragma once

#include "framework/shell/KWindow_base.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Oskel {

/// The loading window: a progress bar with a percentage.
class KWindow_Loading : public KWindow_base {
public:
    /// The last loading window created.
    static KWindow_Loading* Instance() { return instance_.get(); }

    Engine::Ref<Engine::Slider> LoadingSlider;
    Engine::Ref<Engine::Text> LoadingPercent;

    /// `progress` from 0 to 1: the bar, and the percentage rounded to a whole number ("57 %").
    void SetProgress(float progress);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    static inline Engine::Ref<KWindow_Loading> instance_;

    BOOST_DESCRIBE_CLASS(KWindow_Loading, (KWindow_base), (LoadingSlider, LoadingPercent), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KWindow_Loading);
