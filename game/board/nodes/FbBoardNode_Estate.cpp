#include "game/board/nodes/FbBoardNode_Estate.h"

#include <string>

#include "framework/data/KDataInfo.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbPlayer.h"
#include "game/scenes/FbRoot.h"
#include "game/screens/FbWindow_Quiz.h"
#include "game/screens/FbWindow_RealEstate.h"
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
    return _datainfo ? _datainfo->Royaltie * (1 + BuildingCount()) : 0;
}

void FbBoardNode_Estate::Init(const Oskel::KDataInfo* data) {
    if (const auto* estate = dynamic_cast<const FbDataInfo_Estate*>(data)) {
        _datainfo = *estate;
        _datainfo->_node = this;
    }
    for (Engine::MeshRenderer* renderer : GetComponentsInChildren<Engine::MeshRenderer>()) {
        const std::string& name = renderer->sceneObject()->name();
        if (!_villa && name.find("villa") != std::string::npos) {
            _villa = renderer;
        } else if (!_building && name.find("Building") != std::string::npos) {
            _building = renderer;
        } else if (!_hotel && name.find("Hotel") != std::string::npos) {
            _hotel = renderer;
        }
    }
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
    FbPlayer* owner = Owner();
    if (!owner) {
        if (player->IsMyPlayer()) {
            if (FbWindow_Quiz* quiz = Window_Quiz()) {
                quiz->Open(_datainfo->Name, eEstateWindowType::Buy);
            }
        } else if (player->CheckMoney(_datainfo->Buy)) {
            player->BuyEstate(false);
        }
        return;
    }
    if (owner == player) {
        if (player->IsMyPlayer()) {
            if (FbWindow_RealEstate* window = Window_RealEstate()) {
                window->Open(eEstateWindowType::Build, false);
            }
        } else if (player->CheckMoney(_datainfo->Buy)) {
            Build();
        }
        return;
    }
    if (player->IsMyPlayer()) {
        if (FbWindow_Quiz* quiz = Window_Quiz()) {
            quiz->Open(_datainfo->Name, eEstateWindowType::Pay);
        }
        return;
    }
    if (player->CheckHipath()) {
        player->UseHipath();
        return;
    }
    const int rent = Rent();
    if (!player->CheckMoney(rent)) {
        player->GameOver();
        return;
    }
    player->PayMoney(rent);
    owner->AddMoney(rent);
}

void FbBoardNode_Estate::Build() {
    FbBoardGame* game = CurrentBoardGame();
    FbPlayer* builder = game ? game->CurrentPlayer() : nullptr;
    if (!builder || !_datainfo) {
        return;
    }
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
    if (!builder->PayMoney(_datainfo->Buy)) {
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
    position.y -= 0.5f;
    transform->SetLocalPosition(position);
    Engine::Tweens::LocalMoveY(transform, 0.5f, 3.0f).SetRelative(true);
    builder->SetBuildingCount();
    FbRoot* root = Root();
    if (Engine::SceneObject* effect = root ? root->GameSetting.EffectBuild.get() : nullptr) {
        Engine::SceneObject* copy = Engine::Instantiate(*effect, transform);
        copy->SetActive(true);
        Engine::Object::Destroy(copy, 4.0f);
    }
}

}  // namespace Oskel::Pennyroad
