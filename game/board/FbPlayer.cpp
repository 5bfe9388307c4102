#include "game/board/FbPlayer.h"

#include <algorithm>

#include "framework/shell/KLogger.h"
#include "framework/shell/KSoundManager.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbEffectLine.h"
#include "game/board/nodes/FbBoardNode_Start.h"
#include "game/core/FbBase.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/scenes/FbRoot.h"
#include "game/scenes/FbScene_BoardGame.h"
#include "game/screens/FbWindow_BoardGame.h"
#include "game/screens/FbWindow_RealEstate.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Transform.h"
#include "platform/tweens/Ease.h"
#include "platform/tweens/LoopType.h"
#include "platform/tweens/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbPlayer::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbPlayer);

namespace Oskel::Pennyroad {

namespace {

void PlaySound(const char* name) {
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->PlayEffect(name);
    }
}

void SetShown(Engine::Image* image, bool shown) {
    if (image) {
        image->sceneObject()->SetActive(shown);
    }
}

// The corner a pawn turns at, and the way it faces along the side that begins there.
bool CornerYaw(eBoardNodeType type, float& yaw) {
    switch (type) {
        case eBoardNodeType::StartPoint:
            yaw = 180;
            return true;
        case eBoardNodeType::Vacation:
            yaw = 270;
            return true;
        case eBoardNodeType::Travel:
            yaw = 90;
            return true;
        case eBoardNodeType::Saving:
            yaw = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace

void FbPlayer::Awake() {
    if (Engine::SceneObject* model = Setting.Model.get()) {
        _animator = model->GetComponentInChildren<Engine::Animator>(true);
    }
    for (Engine::SkinnedMeshRenderer* renderer : GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) {
        _origin_mats[renderer->sceneObject()->name()] = renderer->drawnMaterial();
    }
}

FbBoardGame* FbPlayer::Board() const {
    return GetComponentInParent<FbBoardGame>(true);
}

FbBoardNode* FbPlayer::CurrentNode() const {
    FbBoardGame* board = Board();
    return board ? board->GetNode(_nextNodeIndex) : nullptr;
}

eBoardNodeType FbPlayer::CurrentNodeType() const {
    FbBoardNode* node = CurrentNode();
    return node ? node->NodeType() : eBoardNodeType::None;
}

int FbPlayer::CurrentBuildingCount() const {
    return static_cast<int>(Capitals().size());
}

std::vector<FbBoardNode*> FbPlayer::Capitals() const {
    std::vector<FbBoardNode*> nodes;
    for (const auto& ref : _capitals) {
        if (FbBoardNode* node = ref.get()) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

void FbPlayer::Init() {
    FbWindow_BoardGame* hud = Window_BoardGame();
    Engine::SceneObject* infoRoot = hud ? hud->BaseSetting._root_playerinfo.get() : nullptr;
    Engine::SceneObject* panel = infoRoot ? infoRoot->GetChild(Setting._playerID) : nullptr;
    if (panel) {
        panel->SetActive(true);
        auto parentNamed = [](const Engine::Component* c, const char* name) {
            const Engine::SceneObject* parent = c->sceneObject()->parent();
            return parent && parent->name() == name;
        };
        for (Engine::Image* image : panel->GetComponentsInChildren<Engine::Image>()) {
            if (!_ui_rank && parentNamed(image, "Rank")) {
                _ui_rank = image;
            }
        }
        for (Engine::Text* text : panel->GetComponentsInChildren<Engine::Text>()) {
            if (!_ui_money && parentNamed(text, "Money")) {
                _ui_money = text;
            } else if (!_ui_house && parentNamed(text, "House")) {
                _ui_house = text;
            } else if (!_ui_estate && parentNamed(text, "Estate")) {
                _ui_estate = text;
            }
        }
        for (Engine::Image* image : panel->GetComponentsInChildren<Engine::Image>(true)) {
            const std::string& name = image->sceneObject()->name();
            Engine::Ref<Engine::Image>* slot = name == "Sad"        ? &_ui_sad
                                               : name == "Face"     ? &_ui_face
                                               : name == "Finger"   ? &_ui_finger
                                               : name == "Gameover" ? &_ui_gameover
                                                                    : nullptr;
            if (slot && !*slot) {
                *slot = image;
            }
        }
    }
    SetShown(_ui_sad.get(), false);
    SetShown(_ui_gameover.get(), false);
    ShowMoney();
    if (_ui_house) {
        _ui_house->text = "0";
    }
    if (_ui_estate) {
        _ui_estate->text = "0";
    }

    FbBoardGame* board = Board();
    if (board) {
        _salaly = board->Setting.Salary;
        for (FbBoardNode* node : board->GetNodes()) {
            if (dynamic_cast<FbBoardNode_Start*>(node)) {
                SetPosition(node->Pos());
                break;
            }
        }
    }

    if (Engine::Image* finger = _ui_finger.get()) {
        Engine::Tweens::Kill(finger->transform());
        Engine::Tweens::Scale(finger->transform(), 1.2f, 1).SetLoops(-1, Engine::LoopType::Yoyo);
        finger->sceneObject()->SetActive(false);
    }
}

void FbPlayer::ShowMoney() {
    if (_ui_money) {
        _ui_money->text = FbBase::ToKoreaMoney(_money, false);
    }
}

void FbPlayer::AddMoney(int money) {
    _money += money;
    ShowMoney();
    PlayTextEffect(_ui_money ? _ui_money->transform() : nullptr, money, -1);
    PlaySound("Coin");
}

bool FbPlayer::PayMoney(int money) {
    if (_money < money) {
        return false;
    }
    _money -= money;
    ShowMoney();
    PlayTextEffect(_ui_money ? _ui_money->transform() : nullptr, -money, -1);
    PlaySound("Coin");
    return true;
}

void FbPlayer::CutSalaly(int cut) {
    _salaly = std::max(0, _salaly - cut);
}

bool FbPlayer::BuyEstate(bool sale) {
    FbBoardNode* node = CurrentNode();
    const FbDataInfo_Estate* estate = node ? node->DataInfo() : nullptr;
    if (!estate) {
        KLogger::WriteError("[Player] BuyEstate on square {0}, which is no estate", {_nextNodeIndex});
        return false;
    }
    const int price = sale ? estate->Buy / 2 : estate->Buy;
    if (!PayMoney(price)) {
        return false;
    }
    _capitals.emplace_back(node);
    node->SetOwner(this);
    if (Engine::Text* label = _ui_estate.get()) {
        label->text = std::to_string(CurrentBuildingCount());
        PlayTextEffect(label->transform(), 1, label->fontSize);
    }
    if (FbWindow_RealEstate* window = Window_RealEstate()) {
        window->OnClick_Close();
    }

    FbRoot* root = Root();
    if (FbEffectLine* outline = root ? root->GameSetting._prefab_effect.get() : nullptr) {
        auto* copy = Engine::Instantiate(*outline, node->transform());
        copy->sceneObject()->SetActive(true);
        copy->Active(Setting.PersonalColor);
        const int index = node->NodeIndex();
        if ((index >= 9 && index <= 15) || (index >= 25 && index <= 31)) {
            copy->transform()->Rotate(Engine::Vector3(0, 0, 90));
        }
    }
    FbScene_BoardGame* scene = Scene_BoardGame();
    if (Engine::SceneObject* marker = scene ? scene->_prefab_marker.get() : nullptr) {
        Engine::SceneObject* copy = Engine::Instantiate(*marker, node->transform());
        copy->SetActive(true);
        if (auto* sprite = copy->GetComponentInChildren<Engine::SpriteRenderer>()) {
            sprite->color = Setting.PersonalColor;
        }
        const std::string& name = node->sceneObject()->name();
        const char side = name.empty() ? '\0' : name.front();
        if (side == '1' || side == '3') {
            copy->transform()->SetLocalPosition(Engine::Vector3(-0.5f, 0, 0.2f));
            copy->transform()->SetLocalEulerAngles(Engine::Vector3(0, 0, 90));
        } else if (side == '2' || side == '4') {
            copy->transform()->SetLocalPosition(Engine::Vector3(0, 0.5f, 0.2f));
            copy->transform()->SetLocalEulerAngles(Engine::Vector3(0, 0, 0));
        }
    }
    return true;
}

void FbPlayer::SetBuildingCount() {
    _houseCount = 0;
    for (const FbBoardNode* node : Capitals()) {
        _houseCount += node->BuildingCount();
    }
    if (_ui_house) {
        _ui_house->text = std::to_string(_houseCount);
    }
}

std::vector<FbBoardNode*> FbPlayer::GetCapital(eBoardNodeType type) const {
    std::vector<FbBoardNode*> nodes;
    for (FbBoardNode* node : Capitals()) {
        if (node->NodeType() == type) {
            nodes.push_back(node);
        }
    }
    return nodes;
}

void FbPlayer::SetCurrentRank(int rank) {
    FbScene_BoardGame* scene = Scene_BoardGame();
    Engine::Image* badge = _ui_rank.get();
    if (!scene || !badge || rank < 0 || rank >= static_cast<int>(scene->Setting.RankImgs.size())) {
        return;
    }
    badge->sprite = scene->Setting.RankImgs[rank];
}

void FbPlayer::GameOver() {
    _game_over = true;
    SetShown(_ui_gameover.get(), true);
    SetShown(_ui_sad.get(), true);
    if (FbBoardGame* board = Board()) {
        SetCurrentRank(board->PlayerCount() - board->GameOverPlayerCount());
    }
}

void FbPlayer::SetTurnUI(bool is_my_turn) {
    Engine::Image* face = _game_over && _ui_sad ? _ui_sad.get() : _ui_face.get();
    if (face) {
        face->color = Engine::Color(1, 1, 1, is_my_turn ? 1.0f : 0.2f);
    }
    SetShown(_ui_finger.get(), is_my_turn);
}

void FbPlayer::ChangeMat(bool origin) {
    FbRoot* root = Root();
    Engine::Material* alpha = root ? root->GameSetting.AlphaMat.get() : nullptr;
    for (Engine::SkinnedMeshRenderer* renderer : GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) {
        if (origin) {
            auto found = _origin_mats.find(renderer->sceneObject()->name());
            if (found != _origin_mats.end()) {
                renderer->SetMaterial(found->second.get());
            }
        } else if (alpha) {
            renderer->SetMaterial(alpha);
        }
    }
}

void FbPlayer::PlayTextEffect(Engine::Transform* parent, int value, int fontsize) {
    FbWindow_BoardGame* hud = Window_BoardGame();
    Engine::SceneObject* prefab = hud ? hud->BaseSetting._prefab_effect_text.get() : nullptr;
    if (!prefab || !parent) {
        return;
    }
    Engine::SceneObject* copy = Engine::Instantiate(*prefab, parent);
    copy->SetActive(true);
    if (auto* text = copy->GetComponentInChildren<Engine::Text>()) {
        text->text =
            value > 0 ? "+" + FbBase::ToKoreaMoney(value, false) : FbBase::ToKoreaMoney(value, false);
        if (fontsize != -1) {
            text->fontSize = fontsize;
        }
    }
    Engine::Tweens::LocalMoveY(copy->transform(), 30, 2).SetEase(Engine::Ease::Linear);
    Engine::Object::Destroy(copy, 2);
}

Engine::Routine FbPlayer::coroutine_StepNode(int count) {
    for (int i = 0; i < count; ++i) {
        co_await JumpToNextNode();
    }
}

void FbPlayer::Dip(Engine::Transform* target) {
    if (target) {
        Engine::Tweens::LocalMoveY(target, -0.2f, 0.1f).SetRelative().SetLoops(2, Engine::LoopType::Yoyo);
    }
}

Engine::Routine FbPlayer::TurnTo(float yaw) {
    const Engine::Vector3 euler = transform()->localEulerAngles();
    Engine::Tweens::LocalRotate(transform(), Engine::Vector3(euler.x, yaw, euler.z), 0.3f);
    co_await Engine::WaitForSeconds{0.3f};
}

Engine::Routine FbPlayer::JumpToNextNode() {
    if (Engine::Animator* jump = animator.get()) {
        jump->SetTrigger("Jump");
    }
    co_await Engine::WaitForSeconds{0.1f};
    FbBoardGame* board = Board();
    if (!board) {
        co_return;
    }
    const int next = board->GetNextNodeIndex(_nextNodeIndex);
    FbBoardNode* node = board->GetNode(next);
    if (!node) {
        co_return;
    }
    Engine::Tweens::Kill(transform());
    Engine::Tweens::Jump(transform(), node->Pos(), 0.25f, 1, 0.25f);
    co_await Engine::WaitForSeconds{0.25f};
    PlaySound("Jumping");
    Dip(transform());
    Dip(node->transform());
    co_await Engine::WaitForSeconds{0.1f};
    float yaw = 0;
    if (CornerYaw(node->NodeType(), yaw)) {
        co_await TurnTo(yaw);
    }
    node->ThroughAction(this);
    _nextNodeIndex = next;
}

Engine::Routine FbPlayer::JumpToNode(int targetNodeIndex, bool salary) {
    FbBoardGame* board = Board();
    FbBoardNode* node = board ? board->GetNode(targetNodeIndex) : nullptr;
    if (!node) {
        co_return;
    }
    _targetNodeIndex = targetNodeIndex;
    Engine::Tween jump = Engine::Tweens::Jump(transform(), node->Pos(), 1, 1, 0.5f);
    while (jump.IsPlaying()) {
        co_await Engine::NextFrame{};
    }
    PlaySound("Flying");
    Dip(transform());
    Dip(node->transform());
    co_await Engine::WaitForSeconds{0.1f};
    static constexpr float kSideYaw[4] = {180, 270, 0, 90};
    const int side = targetNodeIndex / 8;
    if (side >= 0 && side <= 3) {
        co_await TurnTo(kSideYaw[side]);
    }
    _nextNodeIndex = targetNodeIndex;
    if (salary) {
        AddMoney(_salaly);
    }
}

}  // namespace Oskel::Pennyroad
