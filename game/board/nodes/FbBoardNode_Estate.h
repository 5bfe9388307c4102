#pragma once

#include <optional>
#include <string>

#include <boost/describe/enum.hpp>

#include "game/board/FbBoardNode.h"
#include "game/core/FbDataInfo_Estate.h"
#include "game/core/eEstateChoice.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Ref.h"

namespace Oskel::Pennyroad {

/// A piece of land: bought (after a quiz for the pupil), built on (villa, building, hotel, each
/// for the land's price again) and charged rent: the base rent times one plus the buildings
/// (`FbRules`). Computer pawns decide at once: buy or build when they have the price, pay the rent
/// (or spend a toll pass), or go out when they cannot pay. The pupil is offered the land through
/// the match's view and its choice comes back through `Settle`, so both play by the same rules.
class FbBoardNode_Estate : public FbBoardNode {
public:
    enum class eBuildingType : int { Villa = 0, Building = 1, Hotel = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(eBuildingType, Villa, Building, Hotel)

    /// The row's name.
    std::string NodeName() const override;
    const FbDataInfo_Estate* DataInfo() const override { return _datainfo ? &*_datainfo : nullptr; }
    int BuildingCount() const override;
    /// Whether building `type` stands.
    bool IsBuilt(eBuildingType type) const;
    /// The model of the villa (the land can carry buildings only when it has one).
    Engine::MeshRenderer* VillaModel() const { return _villa.get(); }
    /// The rent now: base rent times one plus the buildings built.
    int Rent() const;
    /// The rent now, halved after a right quiz answer when `sale`.
    int Rent(bool sale) const;

    void Init(const Oskel::KDataInfo* data) override;
    void PlayAction(FbPlayer* player) override;
    /// The match's current pawn builds the next building (villa, building, hotel) for the land's
    /// price; nothing when all three stand or the pawn cannot pay.
    void Build();
    /// Applies what `player` chose on the estate panel (`sale`: after a right quiz answer): buy
    /// the land, build the next building, pay the rent to the owner (nothing is paid when the
    /// player cannot afford it), spend a toll pass, or nothing. False when the choice could not be
    /// carried out (the land not bought for lack of money, the rent not paid).
    bool Settle(FbPlayer* player, eEstateChoice choice, bool sale);

private:
    void Awake() override;
    void BuildFor(FbPlayer* builder);
    /// `player` pays the rent to the owner; false, and nothing moves, when it cannot.
    bool PayRent(FbPlayer* player, bool sale);
    void RaiseModel(Engine::MeshRenderer* model, FbPlayer* builder);

    std::optional<FbDataInfo_Estate> _datainfo;
    Engine::Ref<Engine::MeshRenderer> _villa;
    Engine::Ref<Engine::MeshRenderer> _building;
    Engine::Ref<Engine::MeshRenderer> _hotel;
    bool _build_villa = false;
    bool _build_building = false;
    bool _build_hotel = false;

    BOOST_DESCRIBE_CLASS(FbBoardNode_Estate, (FbBoardNode), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Estate::eBuildingType);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBoardNode_Estate);
