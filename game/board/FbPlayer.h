#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/board/FbBaseObject.h"
#include "game/core/eBoardNodeType.h"
#include "platform/math/Color.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Engine {
class Animator;
class Image;
class Material;
class Text;
class Transform;
}  // namespace Engine

namespace Oskel::Pennyroad {

class FbBoardGame;
class FbBoardNode;

/// One pawn of a board: a player's money, salary, toll passes (`_hipath`), vacation lock, owned
/// estates and game-over state, its info panel in the heads-up window, and its moves from square
/// to square (a hop per pip, or one long travel jump). The pupil's pawn and the computer's play
/// alike; the computer's choices live in the squares.
///
/// Money never goes below zero: `PayMoney` refuses a payment the pawn cannot afford and its
/// caller decides what follows.
class FbPlayer : public FbBaseObject {
public:
    struct NSetting {
        float MoveSpeed = 1.0f;
        /// The pawn's model; its animator is recorded at creation.
        Engine::Ref<Engine::SceneObject> Model;
        /// The player's colour for buildings, ownership outline and marker.
        Engine::Color PersonalColor = Engine::Color::white;
        /// Which of the heads-up window's player panels is this player's.
        int _playerID = 0;
        BOOST_DESCRIBE_CLASS(NSetting, (), (MoveSpeed, Model, PersonalColor, _playerID), (), ())
    };
    NSetting Setting;

    /// Receives the "Jump" trigger on every hop.
    Engine::Ref<Engine::Animator> animator;
    /// The "나" over the pupil's pawn, shown on that pawn alone, whoever's turn it is.
    Engine::Ref<Engine::SceneObject> _me_mark;
    /// Cash in won; the template gives the start money.
    int _money = 0;
    /// Toll passes: each waives one rent.
    int _hipath = 0;
    /// Remaining vacation lock.
    int _turn_lock = 0;
    /// Salary paid on the start square.
    int _salaly = 0;

    /// Prepares the pawn for a match: its panel, salary, place on the start square, finger.
    void Init();

    FbBoardNode* CurrentNode() const;
    eBoardNodeType CurrentNodeType() const;
    int CurrentNodeIndex() const { return _nextNodeIndex; }
    bool IsGameOver() const { return _game_over; }
    int CurrentMoney() const { return _money; }
    /// The number of owned estates.
    int CurrentBuildingCount() const;
    bool IsBankrupt() const { return _bankrupt; }
    bool IsMoving() const { return _moving; }
    bool IsMyPlayer() const { return _isMyPlayer; }
    void SetIsMyPlayer(bool mine);
    /// Villas, buildings and hotels built on the owned estates (what the house label shows).
    int HouseCount() const { return _houseCount; }
    /// Owned estates in order of purchase.
    std::vector<FbBoardNode*> Capitals() const;

    void AddMoney(int money);
    /// False, and nothing changes, when the pawn has less than `money`.
    bool PayMoney(int money);
    bool CheckMoney(int money) const { return _money >= money; }
    void GetSalaly() { AddMoney(_salaly); }
    void RiseSalaly(int rise) { _salaly += rise; }
    /// Never below 0.
    void CutSalaly(int cut);
    void AddHipath() { _hipath += 1; }
    void UseHipath() { _hipath -= 1; }
    bool CheckHipath() const { return _hipath > 0; }
    void LockTurn(int lockcount) { _turn_lock += lockcount; }

    /// Buys the estate the pawn stands on, at half price with `sale`. False when the pawn cannot
    /// pay, or does not stand on an estate.
    bool BuyEstate(bool sale);
    /// Counts the buildings on the owned estates and shows the count.
    void SetBuildingCount();
    std::vector<FbBoardNode*> GetCapital(eBoardNodeType type) const;

    /// The rank badge of place `rank` (0 = first).
    void SetCurrentRank(int rank);
    void GameOver();
    /// The face (or the sad face once out) full or faint, the finger only on the pawn's turn.
    void SetTurnUI(bool is_my_turn);
    /// The pawn's own materials, or lighter copies of them while it waits for its turn (still in
    /// its own colour, so every pawn stays easy to find; the root's translucent material only for a
    /// part that has no material of its own).
    void ChangeMat(bool origin);
    /// How far the waiting look moves each colour towards white (0: unchanged, 1: white).
    static constexpr float kWaitingLighten = 0.45f;
    /// A floating "+1,000" / "-1,000" rising from `parent`; `fontsize` -1 keeps the template's.
    void PlayTextEffect(Engine::Transform* parent, int value, int fontsize);

    /// `count` hops, one square each.
    Engine::Routine coroutine_StepNode(int count);
    Engine::Routine JumpToNextNode();
    /// The same hop done at once, with no animation, sound or wait (the pupil chose to skip hops).
    void StepToNextNode();
    /// One long jump to a square; `salary` pays the salary for passing the start.
    Engine::Routine JumpToNode(int targetNodeIndex, bool salary);

    /// The match this pawn belongs to: the board it stands on.
    FbBoardGame* Board() const;

private:
    void Awake() override;
    Engine::Routine TurnTo(float yaw);
    void Dip(Engine::Transform* target);
    void ShowMoney();

    int _targetNodeIndex = 0;
    int _nextNodeIndex = 0;
    bool _moving = false;
    bool _bankrupt = false;
    bool _game_over = false;
    bool _isMyPlayer = false;
    int _houseCount = 0;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::Image> _ui_rank;
    Engine::Ref<Engine::Text> _ui_money;
    Engine::Ref<Engine::Text> _ui_house;
    Engine::Ref<Engine::Text> _ui_estate;
    Engine::Ref<Engine::Image> _ui_sad;
    Engine::Ref<Engine::Image> _ui_face;
    Engine::Ref<Engine::Image> _ui_gameover;
    Engine::Ref<Engine::Image> _ui_finger;
    Engine::Ref<Engine::SceneObject> _prefab_money_effect;
    std::vector<Engine::Ref<FbBoardNode>> _capitals;
    std::map<std::string, Engine::Ref<Engine::Material>> _origin_mats;
    /// The lighter copies of `_origin_mats`, owned here, by the same names.
    std::map<std::string, std::unique_ptr<Engine::Material>> _waiting_mats;

    BOOST_DESCRIBE_CLASS(FbPlayer, (FbBaseObject),
                         (Setting, animator, _me_mark, _money, _hipath, _turn_lock, _salaly), (),
                         (_nextNodeIndex, _bankrupt))
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbPlayer::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbPlayer);
