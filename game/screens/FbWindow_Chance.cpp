/*
 * Shows the page of a drawn card and applies the card on confirmation. Open hides the other pages
 * and remembers the card's number; OnClick_OK closes the window, then hands that number to the
 * chance square under the current player.
 */
#include "game/screens/FbWindow_Chance.h"

#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "game/board/nodes/FbBoardNode_Chance.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Chance::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Chance);

namespace Oskel::Pennyroad {

void FbWindow_Chance::Open(int chance_type) {
    // A number out of range or an unset page leaves the window and the remembered card unchanged.
    if (chance_type < 0 || chance_type >= static_cast<int>(_subwindows.size()) ||
        !_subwindows[static_cast<std::size_t>(chance_type)]) {
        return;
    }
    sceneObject()->SetActive(true);
    for (const auto& page : _subwindows) {
        if (page) {
            page->SetActive(false);
        }
    }
    _subwindows[static_cast<std::size_t>(chance_type)]->SetActive(true);
    _chance_type = chance_type;
}

void FbWindow_Chance::OnClick_OK() {
    Close();
    FbBoardGame* game = CurrentBoardGame();
    FbPlayer* player = game ? game->CurrentPlayer() : nullptr;
    if (!player) {
        return;
    }
    // The cast gives null on another kind of square or on none, and the card then has no effect.
    if (auto* node = dynamic_cast<FbBoardNode_Chance*>(player->CurrentNode())) {
        node->PlayChance(player, _chance_type);
    }
}

void FbWindow_Chance::OnClick_Close() {
    Close();
}

void FbWindow_Chance::Close() {
    StopAllCoroutines();
    sceneObject()->SetActive(false);
}

bool FbWindow_Chance::IsOpend() const {
    return sceneObject()->activeSelf();
}

}  // namespace Oskel::Pennyroad
