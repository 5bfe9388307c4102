/*
 * Carries one pawn through a match: its cash, estates, info panel, materials and moves between
 * squares. Init takes the panel and the salary from the board the pawn stands under and places it
 * on the start square. Hops and long jumps then move it, and BuyEstate acts on whatever square it
 * has reached. That square is `_nextNodeIndex`, which each move writes only after the pawn has
 * landed, so CurrentNode still gives the old square during a move. ChangeMat depends on the
 * material tables that Awake fills.
 */
#include "game/board/FbPlayer.h"

#include <algorithm>

#include "framework/shell/KLogger.h"
#include "framework/shell/KSoundManager.h"
#include "game/board/FbBoardGame.h"
#include "game/board/FbBoardNode.h"
#include "game/board/FbEffectLine.h"
#include "game/board/FbMatchView.h"
#include "game/board/nodes/FbBoardNode_Start.h"
#include "game/core/FbBase.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/FbRules.h"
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
    // A square that is no corner returns false and leaves `yaw` untouched, so the caller keeps the
    // pawn's present heading.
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
    // Both material tables are keyed by the name of the renderer's object, so parts that share a
    // name share one entry and the last one visited wins.
    for (Engine::SkinnedMeshRenderer* renderer : GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) {
        Engine::Material* own = renderer->drawnMaterial();
        const std::string& name = renderer->sceneObject()->name();
        _origin_mats[name] = own;
        // A part without a material gets no waiting copy; that gap is what sends ChangeMat to the
        // board's translucent material.
        if (own) {
            std::unique_ptr<Engine::Material> waiting = own->Clone();
            const Engine::Color& c = own->color;
            // Each channel covers 45% of its distance to white: 0.2 becomes 0.2 + 0.8 * 0.45 =
            // 0.56, while 1 stays 1. Alpha is kept, so the waiting pawn is paler but no more
            // transparent.
            waiting->color =
                Engine::Color(c.r + (1 - c.r) * kWaitingLighten, c.g + (1 - c.g) * kWaitingLighten,
                              c.b + (1 - c.b) * kWaitingLighten, c.a);
            _waiting_mats[name] = std::move(waiting);
        }
    }
    // Reapplies the stored flag so that the mark agrees with it from the start, whatever state the
    // template left the mark in.
    SetIsMyPlayer(_isMyPlayer);
}

void FbPlayer::SetIsMyPlayer(bool mine) {
    _isMyPlayer = mine;
    if (Engine::SceneObject* mark = _me_mark.get()) {
        mark->SetActive(mine);
    }
}

FbBoardGame* FbPlayer::Board() const {
    return GetComponentInParent<FbBoardGame>(true);
}

// Null when the pawn has no board above it or the board gives no square for the index; callers
// have to test the result.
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

// References that no longer resolve are left out, so the estate count and the building total cover
// only squares that still exist.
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
    FbBoardGame* board = Board();
    if (board) {
        FbPlayerPanel panel = board->View().ShowPlayerPanel(Setting._playerID);
        // A panel already found stays: a pawn is initialised once per match.
        auto keep = [](auto& slot, const auto& found) {
            if (!slot) {
                slot = found;
            }
        };
        keep(_ui_rank, panel.rank);
        keep(_ui_money, panel.money);
        keep(_ui_house, panel.house);
        keep(_ui_estate, panel.estate);
        keep(_ui_sad, panel.sad);
        keep(_ui_face, panel.face);
        keep(_ui_finger, panel.finger);
        keep(_ui_gameover, panel.gameover);
        keep(_prefab_money_effect, panel.moneyEffect);
    }
    SetShown(_ui_sad.get(), false);
    SetShown(_ui_gameover.get(), false);
    // Has to follow the panel assignment above, since the money label is empty until then. It
    // shows the cash the pawn already holds; Init sets no amount.
    ShowMoney();
    if (_ui_house) {
        _ui_house->text = "0";
    }
    if (_ui_estate) {
        _ui_estate->text = "0";
    }

    if (board) {
        // The salary is copied from the board, so later rises and cuts affect this pawn alone.
        _salaly = board->Setting.Salary;
        for (FbBoardNode* node : board->GetNodes()) {
            if (dynamic_cast<FbBoardNode_Start*>(node)) {
                SetPosition(node->Pos());
                break;
            }
        }
    }

    if (Engine::Image* finger = _ui_finger.get()) {
        // Ends any earlier pulse before starting the endless one, so two scale loops never run on
        // the same finger. The finger stays hidden until SetTurnUI shows it.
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

// Tests neither the sign nor the balance. Charges belong in PayMoney, which is where the rule that
// cash stays at or above zero is kept.
void FbPlayer::AddMoney(int money) {
    _money += money;
    ShowMoney();
    PlayTextEffect(_ui_money ? _ui_money->transform() : nullptr, money, -1);
    PlaySound("Coin");
}

// Paying the exact balance is allowed: with 500, a charge of 500 leaves 0, while 501 returns false
// before the label, the floating text or the sound is touched.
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
    const int price = FbRules::Price(estate->Buy, sale);
    // Payment comes before any change of ownership, so a refusal leaves the square, the estate
    // list and the labels as they were. Whether the square already has an owner is not tested
    // here.
    if (!PayMoney(price)) {
        return false;
    }
    // The list must grow before the label is written, because CurrentBuildingCount counts this
    // list.
    _capitals.emplace_back(node);
    node->SetOwner(this);
    if (Engine::Text* label = _ui_estate.get()) {
        label->text = std::to_string(CurrentBuildingCount());
        PlayTextEffect(label->transform(), 1, label->fontSize);
    }
    FbBoardGame* board = Board();
    const FbMatchContent* content = board ? &board->Content() : nullptr;
    if (FbEffectLine* outline = content ? content->ownershipOutline.get() : nullptr) {
        auto* copy = Engine::Instantiate(*outline, node->transform());
        copy->sceneObject()->SetActive(true);
        copy->Active(Setting.PersonalColor);
        // The outline is drawn for the sides that run along x; the other two turn it a quarter.
        const int index = node->NodeIndex();
        const int side = FbRules::SideOf(index);
        // Corners keep the outline's drawn direction even when SideOf puts them on side 1 or 3.
        if ((side == 1 || side == 3) && !FbRules::IsCorner(index)) {
            copy->transform()->Rotate(Engine::Vector3(0, 0, 90));
        }
    }
    if (Engine::SceneObject* marker = content ? content->ownershipMarker.get() : nullptr) {
        Engine::SceneObject* copy = Engine::Instantiate(*marker, node->transform());
        copy->SetActive(true);
        if (auto* sprite = copy->GetComponentInChildren<Engine::SpriteRenderer>()) {
            sprite->color = Setting.PersonalColor;
        }
        // Unlike the outline, the marker finds its side from the first character of the square's
        // object name, so renaming squares changes where markers sit. An empty name or another
        // first character leaves the marker as its template places it.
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

// HouseCount returns the total stored here, so this must run after buildings change on an owned
// estate; until then both the label and HouseCount show the old number.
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
    FbBoardGame* board = Board();
    Engine::Image* badge = _ui_rank.get();
    // Ranks count from 0, so four pictures accept 0 to 3. Anything outside, or a missing board or
    // badge, leaves the current picture in place.
    if (!board || !badge || rank < 0 || rank >= static_cast<int>(board->Content().rankPictures.size())) {
        return;
    }
    badge->sprite = board->Content().rankPictures[rank];
}

void FbPlayer::GameOver() {
    // Set before the rank is worked out, so that a count of pawns that are out can include this
    // one. If it does, the first of four to go out gets 4 - 1 = 3, the last badge.
    _game_over = true;
    SetShown(_ui_gameover.get(), true);
    SetShown(_ui_sad.get(), true);
    if (FbBoardGame* board = Board()) {
        SetCurrentRank(board->PlayerCount() - board->GameOverPlayerCount());
    }
}

void FbPlayer::SetTurnUI(bool is_my_turn) {
    // The sad face takes over only if the pawn is out and the panel has that picture; otherwise
    // the normal face is the one that brightens and fades.
    Engine::Image* face = _game_over && _ui_sad ? _ui_sad.get() : _ui_face.get();
    if (face) {
        face->color = Engine::Color(1, 1, 1, is_my_turn ? 1.0f : 0.2f);
    }
    SetShown(_ui_finger.get(), is_my_turn);
}

void FbPlayer::ChangeMat(bool origin) {
    FbBoardGame* board = Board();
    Engine::Material* alpha = board ? board->Content().alphaMat.get() : nullptr;
    for (Engine::SkinnedMeshRenderer* renderer : GetComponentsInChildren<Engine::SkinnedMeshRenderer>()) {
        const std::string& name = renderer->sceneObject()->name();
        if (origin) {
            // A part whose name was not recorded in Awake keeps what it wears. One recorded
            // without a material is set back to none, which undoes the translucent fallback below.
            auto found = _origin_mats.find(name);
            if (found != _origin_mats.end()) {
                renderer->SetMaterial(found->second.get());
            }
        } else if (auto waiting = _waiting_mats.find(name); waiting != _waiting_mats.end()) {
            renderer->SetMaterial(waiting->second.get());
        } else if (alpha) {
            renderer->SetMaterial(alpha);
        }
    }
}

void FbPlayer::PlayTextEffect(Engine::Transform* parent, int value, int fontsize) {
    Engine::SceneObject* prefab = _prefab_money_effect.get();
    if (!prefab || !parent) {
        return;
    }
    Engine::SceneObject* copy = Engine::Instantiate(*prefab, parent);
    copy->SetActive(true);
    if (auto* text = copy->GetComponentInChildren<Engine::Text>()) {
        // Only positive values get a plus sign here; zero and negative values are shown just as
        // ToKoreaMoney writes them.
        text->text =
            value > 0 ? "+" + FbBase::ToKoreaMoney(value, false) : FbBase::ToKoreaMoney(value, false);
        if (fontsize != -1) {
            text->fontSize = fontsize;
        }
    }
    Engine::Tweens::LocalMoveY(copy->transform(), 30, 2).SetEase(Engine::Ease::Linear);
    // The delay equals the length of the rise, so the copy goes when the movement ends. Change
    // both together.
    Engine::Object::Destroy(copy, 2);
}

// Each hop is awaited before the next begins, because a hop works out its target from the index
// the previous one stored. A count of zero or less does nothing.
Engine::Routine FbPlayer::coroutine_StepNode(int count) {
    for (int i = 0; i < count; ++i) {
        co_await JumpToNextNode();
    }
}

void FbPlayer::Dip(Engine::Transform* target) {
    if (target) {
        // Two yoyo loops go down 0.2 and back up, 0.1 seconds each way. The loop count must stay
        // even, or the target would finish below its starting height.
        Engine::Tweens::LocalMoveY(target, -0.2f, 0.1f).SetRelative().SetLoops(2, Engine::LoopType::Yoyo);
    }
}

Engine::Routine FbPlayer::TurnTo(float yaw) {
    const Engine::Vector3 euler = transform()->localEulerAngles();
    Engine::Tweens::LocalRotate(transform(), Engine::Vector3(euler.x, yaw, euler.z), 0.3f);
    // Waits exactly as long as the rotation lasts, so the caller resumes with the pawn already
    // facing its new side.
    co_await Engine::WaitForSeconds{0.3f};
}

// An animated hop takes 0.1 + 0.25 + 0.1 = 0.45 seconds, or 0.75 when it lands on a corner and
// turns. If the board or the next square is missing, it ends early with the index unchanged.
Engine::Routine FbPlayer::JumpToNextNode() {
    if (const FbBoardGame* board = Board(); board && board->View().SkipHops()) {
        StepToNextNode();
        co_return;
    }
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
    // Clears tweens still acting on the pawn, which would otherwise pull against the jump.
    Engine::Tweens::Kill(transform());
    Engine::Tweens::Jump(transform(), node->Pos(), 0.25f, 1, 0.25f);
    // Matches the jump's duration, so the sound and the dip fall on the landing.
    co_await Engine::WaitForSeconds{0.25f};
    PlaySound("Jumping");
    Dip(transform());
    Dip(node->transform());
    co_await Engine::WaitForSeconds{0.1f};
    float yaw = 0;
    if (CornerYaw(node->NodeType(), yaw)) {
        co_await TurnTo(yaw);
    }
    // Runs on every square the pawn touches, the last included, and before the index changes:
    // inside it CurrentNode still returns the square just left.
    node->ThroughAction(this);
    _nextNodeIndex = next;
}

// Keeps the order of the animated hop, with ThroughAction first and the index last, so squares see
// the same pawn state in both modes.
void FbPlayer::StepToNextNode() {
    FbBoardGame* board = Board();
    const int next = board ? board->GetNextNodeIndex(_nextNodeIndex) : -1;
    FbBoardNode* node = board ? board->GetNode(next) : nullptr;
    if (!node) {
        return;
    }
    Engine::Tweens::Kill(transform());
    transform()->SetPosition(node->Pos());
    float yaw = 0;
    if (CornerYaw(node->NodeType(), yaw)) {
        const Engine::Vector3 euler = transform()->localEulerAngles();
        transform()->SetLocalEulerAngles(Engine::Vector3(euler.x, yaw, euler.z));
    }
    node->ThroughAction(this);
    _nextNodeIndex = next;
}

// Squares in between are not visited and ThroughAction is not called, so any salary due for the
// trip has to be requested through `salary`.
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
    const int side = FbRules::SideOf(targetNodeIndex);
    // The heading comes from the side of the target, so the pawn turns after every long jump and
    // not only at corners. A side outside 0 to 3 would overrun the table and is skipped.
    if (side >= 0 && side <= 3) {
        co_await TurnTo(kSideYaw[side]);
    }
    // Stored only after landing and turning, and before the salary is paid, so the payment happens
    // with the pawn already on its new square.
    _nextNodeIndex = targetNodeIndex;
    if (salary) {
        AddMoney(_salaly);
    }
}

}  // namespace Oskel::Pennyroad
