#pragma once

#include <string>
#include <vector>

#include "framework/shell/KSceneManager.h"
#include "framework/shell/KSoundManager.h"
#include "game/board/FbCamera.h"
#include "game/board/FbEffectLine.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/scenes/FbScene_Lobby.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/Material.h"
#include "platform/resources/TextAsset.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Oskel::Pennyroad {

/// The application root, on the top object of the game's scene: it holds the managers, the two
/// logical scenes and the game-wide settings, and starts the application.
class FbRoot : public Engine::Behaviour {
public:
    struct NManager {
        Engine::Ref<KSceneManager> SceneManager;
        Engine::Ref<KSoundManager> SoundManager;
        Engine::Ref<FbScene_Lobby> Scene_Lobby;
        Engine::Ref<FbScene_BoardGame> Scene_BoardGame;
        BOOST_DESCRIBE_CLASS(NManager, (), (SceneManager, SoundManager, Scene_Lobby, Scene_BoardGame), (), ())
    };

    struct NGameSetting {
        bool Sound = true;
        int StartStage = 1;
        float GameSpeed = 1.0f;
        /// Registered name of the logical scene shown first.
        std::string StartScene = "PrScene_Lobby";
        /// Translucent material for the pawns whose turn it is not.
        Engine::Ref<Engine::Material> AlphaMat;
        Engine::Ref<Engine::SceneObject> EffectBuild;
        /// Element 0 is the quiz table.
        std::vector<Engine::Ref<Engine::TextAsset>> _database_quiz;
        /// Element Stage - 1 is the estate table of that stage.
        std::vector<Engine::Ref<Engine::TextAsset>> _database_board;
        /// Ownership outline spawned on a bought estate.
        Engine::Ref<FbEffectLine> _prefab_effect;
        std::vector<Engine::Ref<Engine::SceneObject>> _prefabs_effect;
        std::vector<Engine::Ref<Engine::SceneObject>> _prefabs_randMark_effect;
        /// The board camera, reset at the start of every match.
        Engine::Ref<FbCamera> _camera;
        BOOST_DESCRIBE_CLASS(NGameSetting, (),
                             (Sound, StartStage, GameSpeed, StartScene, AlphaMat, EffectBuild, _database_quiz,
                              _database_board, _prefab_effect, _prefabs_effect, _prefabs_randMark_effect,
                              _camera),
                             (), ())
    };

    struct NWindowSetting {
        Engine::Ref<Engine::SceneObject> Tutorial;
        BOOST_DESCRIBE_CLASS(NWindowSetting, (), (Tutorial), (), ())
    };

    /// The root, set when the component is created.
    static FbRoot* Instance() { return instance_.get(); }

    /// Where window layouts live, set on the window manager at start.
    static constexpr const char* kGuiPath = "Assets/Data/05. Mossgarden/02. Gui/Prefabs/";

    NManager Manager;
    NGameSetting GameSetting;
    NWindowSetting WindowSetting;

    FbScene_Lobby* Scene_Lobby() const { return Manager.Scene_Lobby.get(); }
    FbScene_BoardGame* Scene_BoardGame() const { return Manager.Scene_BoardGame.get(); }

protected:
    void Awake() override;
    void Start() override;

private:
    static inline Engine::Ref<FbRoot> instance_;

    BOOST_DESCRIBE_CLASS(FbRoot, (Engine::Behaviour), (Manager, GameSetting, WindowSetting), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbRoot::NManager);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbRoot::NGameSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbRoot::NWindowSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbRoot);
