#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "framework/data/KDataInfo.h"
#include "game/core/eBoardNodeType.h"
#include "game/core/eEstateRank.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"

namespace Oskel::Pennyroad {

class FbBoardNode;

/// One estate of a stage's board table.
class FbDataInfo_Estate : public Oskel::KDataInfo {
public:
    /// Number of the estate in its board table.
    int Idx = 0;
    /// The city name: shown in the real estate window, picks the quiz questions and the picture.
    std::string Name;
    eBoardNodeType Type = eBoardNodeType::StartPoint;
    eEstateRank Rank = eEstateRank::Orange;
    /// Purchase price in won, and the price of each building level.
    int Buy = 0;
    /// Base rent in won; each building adds the same amount again.
    int Royaltie = 0;
    /// The square that carries this row in the live match; none for a row only read from a table.
    Engine::Ref<FbBoardNode> _node;

    BOOST_DESCRIBE_CLASS(FbDataInfo_Estate, (Oskel::KDataInfo), (Idx, Name, Type, Rank, Buy, Royaltie), (),
                         ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbDataInfo_Estate);
