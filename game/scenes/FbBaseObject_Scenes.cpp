// The scene accessors of FbBaseObject: they reach the root and the board game scene, so they are
// defined up here with the scenes. The board's own components never call them (a match is handed
// its view and content instead); the windows and the scenes do.
#include "game/board/FbBaseObject.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"

namespace Oskel::Pennyroad {

FbRoot* FbBaseObject::Root() const {
    return FbRoot::Instance();
}

FbScene_Lobby* FbBaseObject::Scene_Lobby() const {
    return Root() ? Root()->Scene_Lobby() : nullptr;
}

FbScene_BoardGame* FbBaseObject::Scene_BoardGame() const {
    return Root() ? Root()->Scene_BoardGame() : nullptr;
}

FbBoardGame* FbBaseObject::CurrentBoardGame() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->CurrentBoardGame() : nullptr;
}

FbWindow_BoardGame* FbBaseObject::Window_BoardGame() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->Window_BoardGame() : nullptr;
}
FbWindow_RealEstate* FbBaseObject::Window_RealEstate() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->Window_RealEstate() : nullptr;
}
FbWindow_Quiz* FbBaseObject::Window_Quiz() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->Window_Quiz() : nullptr;
}
FbWindow_Vacation* FbBaseObject::Window_Vacation() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->Window_Vacation() : nullptr;
}
FbWindow_Event* FbBaseObject::Window_Event() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->Window_Event() : nullptr;
}
FbWindow_Result* FbBaseObject::Window_Result() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->Window_Result() : nullptr;
}

FbMatchControls* FbBaseObject::MatchControls() const {
    return Scene_BoardGame();
}

FbWindow_Chance* FbBaseObject::Window_Chance() const {
    FbScene_BoardGame* scene = Scene_BoardGame();
    return scene ? scene->Window_Chance() : nullptr;
}

}  // namespace Oskel::Pennyroad
