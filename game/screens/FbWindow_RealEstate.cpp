/*
 * Shows one of four pages for the estate under the current player: pay, buy, build or complete.
 * Open stores the window type and the discount flag, fills the page with prices and shows the
 * panel. The click handlers read those two fields back, look up the player and square anew and
 * hand the choice to the square's Settle, so no money is moved here. They therefore count on the
 * current player still standing on the square for which the panel was opened.
 */
#include "game/screens/FbWindow_RealEstate.h"

#include <string>

#include "framework/shell/KLogger.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "game/board/nodes/FbBoardNode_Estate.h"
#include "game/core/FbBase.h"
#include "game/core/FbRules.h"
#include "game/screens/FbWindowParts.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/TypeOf.h"
#include "platform/resources/Resources.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_RealEstate::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_RealEstate::NPopup);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_RealEstate);

namespace Oskel::Pennyroad {
namespace {

void Write(const Engine::Ref<Engine::Text>& text, int won) {
    if (Engine::Text* target = text.get()) {
        target->text = FbBase::ToKoreaMoney(won, false);
    }
}

void Interactable(const Engine::Ref<Engine::Button>& button, bool interactable) {
    if (Engine::Button* target = button.get()) {
        target->interactable = interactable;
    }
}

}  // namespace

// Null when there is no game, no current player, or the player's square is not an
// FbBoardNode_Estate.
FbBoardNode_Estate* FbWindow_RealEstate::CurrentEstate() const {
    FbBoardGame* game = CurrentBoardGame();
    FbPlayer* player = game ? game->CurrentPlayer() : nullptr;
    return player ? dynamic_cast<FbBoardNode_Estate*>(player->CurrentNode()) : nullptr;
}

void FbWindow_RealEstate::Open(eEstateWindowType type, bool sale) {
    _current_type = type;
    _sale = sale;
    FbBoardGame* game = CurrentBoardGame();
    FbPlayer* player = game ? game->CurrentPlayer() : nullptr;
    FbBoardNode_Estate* node = CurrentEstate();
    // The cast in CurrentEstate is not enough: the square must also report the Estate type and
    // have its data. Otherwise the panel is not activated.
    if (!player || !node || node->NodeType() != eBoardNodeType::Estate || !node->DataInfo()) {
        return;
    }
    const FbDataInfo_Estate& data = *node->DataInfo();
    sceneObject()->SetActive(true);
    if (Engine::Text* name = Setting._name.get()) {
        name->text = data.Name;
    }
    if (Engine::Image* img = Setting._img.get()) {
        // The picture's file name is the estate's name without dots, so "A.B. Hall" loads
        // "NodeImgs/AB Hall". The name label keeps the dots.
        std::string file = data.Name;
        std::erase(file, '.');
        // A missing postcard leaves the picture empty; it is said once per estate, not on every visit.
        std::string error;
        img->sprite = dynamic_cast<Engine::Sprite*>(
            Engine::Resources::TryLoad("NodeImgs/" + file, Engine::TypeOf<Engine::Sprite>(), &error));
        img->SetEnabled(img->sprite.get() != nullptr);  // no blank card where a postcard is missing
        // insert reports true only for a name not yet in the set, which limits the warning to the
        // first miss.
        if (!img->sprite && _missingPictures.insert(file).second) {
            KLogger::WriteWarning("FbWindow_RealEstate: no picture for {0}: {1}", {data.Name, error});
        }
    }
    // All pages are hidden first because the one from the last visit may still be active; the
    // switch then shows just the one that fits.
    FbWindowParts::Show(Setting._buy_root, false);
    FbWindowParts::Show(Setting._pay_root, false);
    FbWindowParts::Show(Setting._build_root, false);
    FbWindowParts::Show(Setting._complete_root, false);
    FbWindowParts::Show(Setting._btn_close, type != eEstateWindowType::Pay);
    switch (type) {
        case eEstateWindowType::Pay: {
            FbWindowParts::Show(Setting._pay_root, true);
            // The same flag is stored in _sale and passed to Settle on confirming, so the rent
            // shown and the rent settled rest on the same discount.
            const int rent = node->Rent(sale);
            Write(Setting._pay_price, rent);
            FbWindowParts::Show(Setting._btn_hipath, player->CheckHipath());
            // Paying what one cannot afford pays nothing and closes the panel (the rule); the
            // panel says so before the tap instead of closing without a word.
            if (Engine::Text* note = Setting._pay_note.get()) {
                note->text = player->CheckMoney(rent) ? kTollNote : kTollShortNote;
            }
            break;
        }
        case eEstateWindowType::Buy: {
            // The page shows both the full and the reduced price, but the button depends on the
            // reduced one. For land at 200,000 after a right answer, the pupil's money has to
            // cover 100,000.
            const int price = FbRules::Price(data.Buy, sale);
            FbWindowParts::Show(Setting._buy_root, true);
            Write(Setting._buy_price, data.Buy);
            Write(Setting._sale_price, price);
            Write(Setting._use_price, data.Royaltie);
            Interactable(Setting._btn_buy, player->CheckMoney(price));
            break;
        }
        case eEstateWindowType::Build:
            // The hotel is the last building, so nothing is left to build once it stands. A square
            // without a villa model gets the same page.
            if (node->IsBuilt(FbBoardNode_Estate::eBuildingType::Hotel) || !node->VillaModel()) {
                FbWindowParts::Show(Setting._complete_root, true);
                break;
            }
            FbWindowParts::Show(Setting._build_root, true);
            Write(Setting._build_price, FbRules::BuildingPrice(data.Buy));
            Write(Setting._build_pay_price, data.Royaltie);
            if (Engine::Image* picture = Setting._build_img.get()) {
                // Picks the first building still missing, in the order villa, building, hotel:
                // with only the villa built, the building icon shows. The last case can only mean
                // the hotel, since a finished square has left the switch above.
                picture->sprite =
                    !node->IsBuilt(FbBoardNode_Estate::eBuildingType::Villa)      ? Setting._villa_icon
                    : !node->IsBuilt(FbBoardNode_Estate::eBuildingType::Building) ? Setting._building_icon
                                                                                  : Setting._hotel_icon;
            }
            // The price comes from the land price alone, so it is the same for villa, building and
            // hotel, and the quiz discount plays no part.
            Interactable(Setting._btn_build, player->CheckMoney(FbRules::BuildingPrice(data.Buy)));
            break;
    }
    // Kept as a copy. OnClick_Buy only tests that it is set, as a sign that Open has filled the
    // panel.
    _data = data;
}

void FbWindow_RealEstate::OnClick_Buy() {
    FbBoardGame* game = CurrentBoardGame();
    FbPlayer* player = game ? game->CurrentPlayer() : nullptr;
    FbBoardNode_Estate* node = CurrentEstate();
    // With nothing to settle the panel closes, so the match does not go on waiting for it.
    if (!player || !node || !_data) {
        Close();
        return;
    }
    switch (_current_type) {
        case eEstateWindowType::Pay:
            // A rent the pupil cannot afford is not paid; the panel closes either way.
            node->Settle(player, eEstateChoice::Pay, _sale);
            Close();
            break;
        case eEstateWindowType::Build:
            // Passes no discount, in line with the undiscounted price on the build page. The
            // result is not checked: the panel closes either way.
            node->Settle(player, eEstateChoice::Build, false);
            Close();
            break;
        case eEstateWindowType::Buy:
            // A purchase the pupil cannot afford leaves the panel open.
            if (node->Settle(player, eEstateChoice::Buy, _sale)) {
                Close();
            }
            break;
    }
}

void FbWindow_RealEstate::OnClick_UseHipath() {
    FbBoardGame* game = CurrentBoardGame();
    FbPlayer* player = game ? game->CurrentPlayer() : nullptr;
    if (FbBoardNode_Estate* node = CurrentEstate(); player && node) {
        // No rent is charged on this path, so _sale is not passed on. The panel closes even when
        // there is no player or square.
        node->Settle(player, eEstateChoice::UseHipath, false);
    }
    Close();
}

void FbWindow_RealEstate::OnClick_Close() {
    // The refusal holds only while the panel is open. When it is already hidden, the call goes
    // through to Close, which leaves it hidden.
    if (_current_type == eEstateWindowType::Pay && IsOpend()) {
        return;  // a toll is paid or waived, not closed away
    }
    Close();
}

void FbWindow_RealEstate::Close() {
    StopAllCoroutines();
    sceneObject()->SetActive(false);
}

bool FbWindow_RealEstate::IsOpend() const {
    return sceneObject()->activeSelf();
}

}  // namespace Oskel::Pennyroad
