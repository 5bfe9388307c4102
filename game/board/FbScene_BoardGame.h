#pragma once

#include "framework/shell/KScene.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace Oskel::Pennyroad {

/// The logical scene in which a match is played. Its object is named "FbScene_BoardGame". The
/// match itself (board templates, windows, pause) comes with the board game.
class FbScene_BoardGame : public KScene {
public:
    struct NSetting {
        /// Parent of all board templates, one per stage.
        Engine::Ref<Engine::SceneObject> BoardGamePrefabRoot;
        /// Parent under which the live board is instantiated.
        Engine::Ref<Engine::Transform> BoardGameRoot;
        BOOST_DESCRIBE_CLASS(NSetting, (), (BoardGamePrefabRoot, BoardGameRoot), (), ())
    };
    NSetting Setting;

private:
    BOOST_DESCRIBE_CLASS(FbScene_BoardGame, (KScene), (Setting), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbScene_BoardGame::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbScene_BoardGame);
