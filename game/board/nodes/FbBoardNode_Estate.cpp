/*
 * Runs a piece of land through a match: PlayAction turns ownership into an offer to buy, build or
 * pay, and Settle carries out the choice. A computer pawn reaches Settle within the same call,
 * while the pupil's offer goes to the match view first. Init must supply an estate row beforehand,
 * since without one the actions return early and the rent is 0. The three built flags decide both
 * the rent and which building comes next.
 */
#include "game/board/nodes/FbBoardNode_Estate.h"

#include <string>

#include "framework/data/KDataInfo.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbMatchView.h"
#include "game/board/FbPlayer.h"
#include "game/core/FbRules.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/Tweens.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Estate::eBuildingType);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBoardNode_Estate);

namespace Oskel::Pennyroad {

void FbBoardNode_Estate::Awake() {
    Setting.NodeType = eBoardNodeType::Estate;
}

std::string FbBoardNode_Estate::NodeName() const {
    return _datainfo ? _datainfo->Name : std::string();
}

int FbBoardNode_Estate::BuildingCount() const {
    return (_build_villa ? 1 : 0) + (_build_building ? 1 : 0) + (_build_hotel ? 1 : 0);
}

bool FbBoardNode_Estate::IsBuilt(eBuildingType type) const {
    switch (type) {
        case eBuildingType::Villa:
            return _build_villa;
        case eBuildingType::Building:
            return _build_building;
        case eBuildingType::Hotel:
            return _build_hotel;
    }
    return false;
}

int FbBoardNode_Estate::Rent() const {
    return Rent(false);
}

int FbBoardNode_Estate::Rent(bool sale) const {
    // With a villa and a building standing the count is 2, so a base rent of 10,000 becomes 30,000
    // before any sale.
    return _datainfo ? FbRules::Rent(_datainfo->Royaltie, BuildingCount(), sale) : 0;
}

void FbBoardNode_Estate::Init(const Oskel::KDataInfo* data) {
    // Null data or a row of another type fails the cast and leaves _datainfo as it was, which is
    // empty on a first call.
    if (const auto* estate = dynamic_cast<const FbDataInfo_Estate*>(data)) {
        _datainfo = *estate;
        _datainfo->_node = this;
    }
    for (Engine::MeshRenderer* renderer : GetComponentsInChildren<Engine::MeshRenderer>()) {
        const std::string& name = renderer->sceneObject()->name();
        // The first renderer whose name matches takes each slot, and the match is case-sensitive:
        // "villa" is lower case, the other two are capitalised. Once a slot is filled, a further
        // match falls through to the next test.
        if (!_villa && name.find("villa") != std::string::npos) {
            _villa = renderer;
        } else if (!_building && name.find("Building") != std::string::npos) {
            _building = renderer;
        } else if (!_hotel && name.find("Hotel") != std::string::npos) {
            _hotel = renderer;
        }
    }
    // All models start hidden, whatever the layout shows, and RaiseModel switches each one on when
    // it is built.
    for (Engine::MeshRenderer* model : {_villa.get(), _building.get(), _hotel.get()}) {
        if (model) {
            model->sceneObject()->SetActive(false);
        }
    }
}

void FbBoardNode_Estate::PlayAction(FbPlayer* player) {
    if (!player || !_datainfo) {
        return;
    }
    FbBoardGame* game = Board();
    FbPlayer* owner = Owner();
    // No owner gives Buy, the pawn's own land gives Build, and another pawn's land gives Pay.
    const eEstateWindowType offer = !owner            ? eEstateWindowType::Buy
                                    : owner == player ? eEstateWindowType::Build
                                                      : eEstateWindowType::Pay;
    if (player->IsMyPlayer()) {
        if (game) {
            game->View().OfferEstate(*this, offer);
        }
        return;
    }
    switch (offer) {
        case eEstateWindowType::Buy:
            if (player->CheckMoney(FbRules::Price(_datainfo->Buy, false))) {
                Settle(player, eEstateChoice::Buy, false);
            }
            break;
        case eEstateWindowType::Build:
            if (player->CheckMoney(FbRules::BuildingPrice(_datainfo->Buy))) {
                Settle(player, eEstateChoice::Build, false);
            }
            break;
        case eEstateWindowType::Pay:
            // The toll pass is tried before the money, so a pawn holding one keeps its cash and
            // cannot go out on this rent. The computer plays no quiz, hence the full rent in both
            // the check and the payment.
            if (player->CheckHipath()) {
                Settle(player, eEstateChoice::UseHipath, false);
            } else if (!player->CheckMoney(Rent(false))) {
                player->GameOver();
            } else {
                Settle(player, eEstateChoice::Pay, false);
            }
            break;
    }
}

bool FbBoardNode_Estate::Settle(FbPlayer* player, eEstateChoice choice, bool sale) {
    if (!player || !_datainfo) {
        return false;
    }
    switch (choice) {
        case eEstateChoice::Buy:
            return player->BuyEstate(sale);
        case eEstateChoice::Build:
            BuildFor(player);
            return true;
        case eEstateChoice::Pay:
            return PayRent(player, sale);
        case eEstateChoice::UseHipath:
            player->UseHipath();
            return true;
        case eEstateChoice::Decline:
            return true;
    }
    return false;
}

bool FbBoardNode_Estate::PayRent(FbPlayer* player, bool sale) {
    const int rent = Rent(sale);
    // Payment comes first, so a failed one returns before the owner is credited.
    if (!player->PayMoney(rent)) {
        return false;
    }
    // The owner is paid what the visitor pays, the pupil and the computer alike: money never
    // vanishes, so the ranking by money stays right.
    if (FbPlayer* owner = Owner(); owner && owner != player) {
        owner->AddMoney(rent);
    }
    return true;
}

void FbBoardNode_Estate::Build() {
    FbBoardGame* game = Board();
    // Without a match the builder is null, and BuildFor then does nothing.
    BuildFor(game ? game->CurrentPlayer() : nullptr);
}

void FbBoardNode_Estate::BuildFor(FbPlayer* builder) {
    if (!builder || !_datainfo) {
        return;
    }
    // The flag and its model are picked together but left untouched until the price is paid. One
    // call raises one building: with only the villa standing, flag points at _build_building.
    bool* flag = nullptr;
    Engine::MeshRenderer* model = nullptr;
    if (!_build_villa) {
        flag = &_build_villa;
        model = _villa.get();
    } else if (!_build_building) {
        flag = &_build_building;
        model = _building.get();
    } else if (!_build_hotel) {
        flag = &_build_hotel;
        model = _hotel.get();
    } else {
        return;
    }
    // A refused payment leaves the flag false, so the same building is still next in line.
    if (!builder->PayMoney(FbRules::BuildingPrice(_datainfo->Buy))) {
        return;
    }
    *flag = true;
    if (model) {
        RaiseModel(model, builder);
    }
}

void FbBoardNode_Estate::RaiseModel(Engine::MeshRenderer* model, FbPlayer* builder) {
    Engine::SceneObject* object = model->sceneObject();
    object->SetActive(true);
    model->material()->color = builder->Setting.PersonalColor;
    Engine::Transform* transform = object->transform();
    Engine::Vector3 position = transform->localPosition();
    // The model is sunk by 0.5 and the relative tween lifts it by the same 0.5 over three seconds,
    // so it ends where the layout put it: from 0.2 down to -0.3 and back to 0.2.
    position.y -= 0.5f;
    transform->SetLocalPosition(position);
    Engine::Tweens::LocalMoveY(transform, 0.5f, 3.0f).SetRelative(true);
    builder->SetBuildingCount();
    FbBoardGame* game = Board();
    if (Engine::SceneObject* effect = game ? game->Content().effectBuild.get() : nullptr) {
        // The copy is a child of the model and so rises with it; it is destroyed after four
        // seconds, one second after the rise ends.
        Engine::SceneObject* copy = Engine::Instantiate(*effect, transform);
        copy->SetActive(true);
        Engine::Object::Destroy(copy, 4.0f);
    }
}

}  // namespace Oskel::Pennyroad
