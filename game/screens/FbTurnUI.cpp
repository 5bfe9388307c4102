/*
 * Builds one paused fade sequence on waking and replays it for each banner. Show activates the
 * object, leaves only the requested picture visible and restarts the sequence, whose last step
 * deactivates the object. The static instance is set on waking and cleared on destruction if it
 * still points here.
 */
#include "game/screens/FbTurnUI.h"

#include "platform/reflect/Reflect.h"
#include "platform/tweens/Tweens.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbTurnUI);

namespace Oskel::Pennyroad {

void FbTurnUI::Awake() {
    instance_ = this;
    if (!canvasGroup) {
        canvasGroup = GetComponent<Engine::CanvasGroup>();
    }
    if (Engine::CanvasGroup* group = canvasGroup.get()) {
        group->alpha = 0.0f;
        // The fade's closures hold this reference, not a raw pointer, so a step after the group is
        // gone reads 0 and writes nothing.
        const Engine::Ref<Engine::CanvasGroup> weak = group;
        auto get = [weak] { return weak ? weak->alpha : 0.0f; };
        auto set = [weak](float alpha) {
            if (weak) {
                weak->alpha = alpha;
            }
        };
        const Engine::Ref<Engine::SceneObject> self = sceneObject();
        sequence = Engine::Tweens::CreateSequence();
        sequence.Append(Engine::Tweens::Fade(get, set, 1.0f, 0.5f))
            .AppendInterval(1.5f)
            .Append(Engine::Tweens::Fade(get, set, 0.0f, 0.5f))
            .AppendCallback([self] {
                if (self) {
                    self->SetActive(false);
                }
            });
        // Without auto-kill the finished sequence stays usable for the next Restart.
        sequence.SetAutoKill(false);
        sequence.SetTarget(this);
        sequence.Pause();
    }
    sceneObject()->SetActive(false);
}

void FbTurnUI::OnDestroy() {
    sequence.Kill();
    if (instance_.get() == this) {
        instance_.reset();
    }
}

void FbTurnUI::Show(int index) {
    sceneObject()->SetActive(true);
    for (int k = 0; k < static_cast<int>(Turns.size()); ++k) {
        if (Engine::SceneObject* picture = Turns[static_cast<std::size_t>(k)].get()) {
            picture->SetActive(k == index);
        }
    }
    shown_ = index;
    sequence.Restart();
}

}  // namespace Oskel::Pennyroad
