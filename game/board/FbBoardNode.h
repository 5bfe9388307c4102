#pragma once

#include <string>

#include "game/board/FbBaseObject.h"
#include "game/core/eBoardNodeType.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"

namespace Oskel {
class KDataInfo;
}

namespace Oskel::Pennyroad {

class FbBoardGame;
class FbDataInfo_Estate;
class FbMatchView;
class FbPlayer;

/// One square of the board. The match numbers the squares in board order and calls `PlayAction`
/// when a pawn stops on one; the pawn calls `ThroughAction` on every square it hops onto,
/// including the last. Each kind of square is a subclass that sets `Setting.NodeType` in its
/// creation hook and plays its own rules.
class FbBoardNode : public FbBaseObject {
public:
    struct NSetting {
        eBoardNodeType NodeType = eBoardNodeType::None;
        BOOST_DESCRIBE_CLASS(NSetting, (), (NodeType), (), ())
    };
    NSetting Setting;

    eBoardNodeType NodeType() const { return Setting.NodeType; }
    int NodeIndex() const { return _nodeIndex; }
    void SetNodeIndex(int index) { _nodeIndex = index; }
    /// The square's name (only the golden key has one; estates name themselves after their row).
    virtual std::string NodeName() const { return _name; }
    FbPlayer* Owner() const;
    void SetOwner(FbPlayer* owner);
    /// The square's world position at height 0: where pawns stand and land.
    Engine::Vector3 Pos() const;
    /// The match this square belongs to: the board it lies on.
    FbBoardGame* Board() const;

    /// The estate row of an estate square, none for the other kinds.
    virtual const FbDataInfo_Estate* DataInfo() const { return nullptr; }
    /// Villa, building and hotel built on this square (0 to 3); 0 for squares that carry none.
    virtual int BuildingCount() const { return 0; }

    /// The square's data row (estates), none for the others.
    virtual void Init(const Oskel::KDataInfo* data);
    /// A pawn stopped here.
    virtual void PlayAction(FbPlayer* player);
    /// A pawn hopped onto this square (passing or stopping). A start square pays the salary.
    virtual void ThroughAction(FbPlayer* player);

protected:
    std::string _name;

private:
    int _nodeIndex = 0;
    Engine::Ref<FbPlayer> _owner;

    BOOST_DESCRIBE_CLASS(FbBoardNode, (FbBaseObject), (Setting), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode);
