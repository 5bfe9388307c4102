#pragma once

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Oskel::Pennyroad {

class FbWindow_Lobby;

/// One stage's button of the lobby's stage selection: a click starts `Stage` through the lobby
/// window, as the pupil's pick. The layout gives the number; a button without a window, or without a
/// button on its object, reports it once when it wakes and then does nothing.
class FbStageButton : public Engine::Behaviour {
public:
    Engine::Ref<FbWindow_Lobby> Window;
    /// 1 to 6.
    int Stage = 0;

private:
    void Awake() override;

    BOOST_DESCRIBE_CLASS(FbStageButton, (Engine::Behaviour), (Window, Stage), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbStageButton);
