/*
 * Declares a reflected record pairing an item's identifier and kind with a count.
 */
#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "game/core/FbNetData.h"
#include "game/core/eItemType.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// One item owned, its kind and how many.
class FbNetData_Item : public FbNetData {
public:
    std::string ItemID;
    eItemType ItemType = eItemType::None;
    int Count = 0;

    // A new field must be listed here as well, or reflection will not see it.
    BOOST_DESCRIBE_CLASS(FbNetData_Item, (FbNetData), (ItemID, ItemType, Count), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbNetData_Item);
