#pragma once

#include "framework/shell/KScene.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Oskel::Pennyroad {

/// The lobby, the start scene of the game. Its object is named "FbScene_Lobby", the name the typed
/// scene changes look for. While it is enabled its windows show and the lobby music plays.
class FbScene_Lobby : public KScene {
public:
    struct NSetting {
        /// Parent of the lobby's windows.
        Engine::Ref<Engine::SceneObject> WindowRoot;
        BOOST_DESCRIBE_CLASS(NSetting, (), (WindowRoot), (), ())
    };
    NSetting Setting;

private:
    void OnEnable() override;
    void OnDisable() override;

    BOOST_DESCRIBE_CLASS(FbScene_Lobby, (KScene), (Setting), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbScene_Lobby::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbScene_Lobby);
