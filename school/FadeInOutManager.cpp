/*
 * Runs the opening as coroutines that meet through isCompleteFade. Start launches StartFade, which
 * launches a fade-in, polls the flag until that fade sets it, holds the picture, and launches a
 * fade-out. The scene load hangs on the end of the fade-out itself, so calling FadeOut directly
 * leads to it too.
 */
#include "school/FadeInOutManager.h"

#include "framework/shell/KLogger.h"
#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FadeInOutManager);

namespace Oskel::Pennyroad {

void FadeInOutManager::Start() {
    StartCoroutine(StartFade());
}

void FadeInOutManager::FadeIn() {
    StartCoroutine(FadeInOut(true));
}

void FadeInOutManager::FadeOut() {
    StartCoroutine(FadeInOut(false));
}

Engine::Routine FadeInOutManager::StartFade() {
    StartCoroutine(FadeInOut(true));
    while (!isCompleteFade) {
        co_await Engine::NextFrame{};
    }
    co_await Engine::WaitForSeconds{showImageTIme};
    StartCoroutine(FadeInOut(false));
}

Engine::Routine FadeInOutManager::FadeInOut(bool isFadein) {
    float t = 0.0f;
    // Only read while t < duration, so a duration of 0 never divides by it.
    const float k = duration > 0.0f ? 1.0f / duration : 0.0f;
    SetOpacity(isFadein ? 0.0f : 1.0f);
    while (t < duration) {
        // With duration 0.5, k is 2: at t = 0.125 a fade-in shows 0.25 and a fade-out 0.75.
        SetOpacity(isFadein ? t * k : 1.0f - t * k);
        co_await Engine::NextFrame{};
        t += Engine::Time::deltaTime();
    }
    // The loop's last opacity falls short of the end value, because t is advanced after drawing
    // and then fails the test; the exact value is set here.
    if (isFadein) {
        SetOpacity(1.0f);
        isCompleteFade = true;
    } else {
        SetOpacity(0.0f);
        LoadNextScene();
    }
}

void FadeInOutManager::SetOpacity(float alpha) {
    if (Engine::CanvasGroup* group = canvasGroup.get()) {
        group->alpha = alpha;
    } else if (!reportedMissingGroup_) {
        // SetOpacity runs on each step of a fade, so this flag keeps a missing group from being
        // logged every frame.
        reportedMissingGroup_ = true;
        KLogger::WriteError("FadeInOutManager on '{0}': no canvas group to fade; the fades keep their time",
                            {sceneObject()->name()});
    }
}

void FadeInOutManager::LoadNextScene() {
    if (nextSceneName.empty()) {
        KLogger::WriteError("FadeInOutManager on '{0}': no next scene is named; nothing is loaded",
                            {sceneObject()->name()});
        return;
    }
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) {
        return;
    }
    // Within a frame the engine loads at the frame's end, and reports a name it does not know then.
    runtime->LoadScene(nextSceneName);
}

}  // namespace Oskel::Pennyroad
