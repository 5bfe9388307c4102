#pragma once

#include <array>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/tweens/Sequence.h"
#include "platform/ui/CanvasGroup.h"

namespace Oskel::Pennyroad {

/// The banner flashed at the start of a turn: my turn, another player's turn, or a double. One
/// reusable fade (in 0.5 s, hold 1.5 s, out 0.5 s, then the banner hides) is built when the banner
/// wakes; every call restarts it, so the last call wins and shows for 2.5 s of game time.
class FbTurnUI : public Engine::Behaviour {
public:
    static FbTurnUI* Instance() { return instance_.get(); }

    /// Fades the banner's alpha.
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    /// 0 my-turn picture, 1 other player's turn, 2 double.
    std::array<Engine::Ref<Engine::SceneObject>, 3> Turns;

    void ActiveMyTurn() { Show(0); }
    void ActiveOtherTurn() { Show(1); }
    void ActiveDouble() { Show(2); }

    /// The picture shown by the last call, -1 before any.
    int ShownTurn() const { return shown_; }

private:
    void Awake() override;
    void OnDestroy() override;
    void Show(int index);

    static inline Engine::Ref<FbTurnUI> instance_;
    Engine::Sequence sequence;
    int shown_ = -1;

    BOOST_DESCRIBE_CLASS(FbTurnUI, (Engine::Behaviour), (canvasGroup, Turns), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbTurnUI);
