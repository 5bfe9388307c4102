#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/CanvasGroup.h"

namespace Oskel::Pennyroad {

/// The opening screen: when its scene starts it fades `canvasGroup` in over `duration` seconds,
/// holds it for `showImageTIme` seconds, fades it out over `duration` and then loads the engine
/// scene `nextSceneName` (an engine scene load by name, so the opening's objects go and the game's
/// scene is built whole; the framework's logical scenes live inside that scene).
///
/// The opacity follows the scaled time elapsed in the fade, not the frame count, and is set to
/// exactly 1 (in) or 0 (out) when the fade ends, whatever the last frame's length. A duration of 0
/// or less ends a fade on its first step.
///
/// Set in the scene: a missing `canvasGroup` is reported once and the timing and the scene load go
/// on without it, so a broken opening still reaches the game; a `nextSceneName` that is empty is
/// reported and nothing is loaded (an unknown one is reported by the engine's scene load).
class FadeInOutManager : public Engine::Behaviour {
public:
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    /// Seconds of one fade.
    float duration = 0.5f;
    /// Seconds the group stays fully shown between the fades.
    float showImageTIme = 2.0f;
    /// Set when a fade-in has ended; never cleared.
    bool isCompleteFade = false;
    /// The engine scene loaded at the end of a fade-out.
    std::string nextSceneName;

    /// Starts FadeInOut(true).
    void FadeIn();
    /// Starts FadeInOut(false).
    void FadeOut();
    /// The opening: fade in, wait for it to complete (checked once a frame), hold, fade out.
    Engine::Routine StartFade();
    /// One fade, in or out; a fade-out ends with the scene load.
    Engine::Routine FadeInOut(bool isFadein);

private:
    void Start() override;
    void SetOpacity(float alpha);
    void LoadNextScene();

    bool reportedMissingGroup_ = false;

    BOOST_DESCRIBE_CLASS(FadeInOutManager, (Engine::Behaviour),
                         (canvasGroup, duration, showImageTIme, isCompleteFade, nextSceneName), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FadeInOutManager);
