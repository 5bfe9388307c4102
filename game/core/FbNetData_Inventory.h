#pragma once

#include <memory>
#include <vector>

#include <boost/describe/class.hpp>

#include "framework/data/KNetData.h"
#include "game/core/FbNetData_Item.h"
#include "game/core/FbNetData_Product.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// What the player owns.
class FbNetData_Inventory : public Oskel::KNetData {
public:
    /// Shared, not owned: a copy of the record (Clone) refers to the same lists, as the copy of a
    /// record holding lists does everywhere in the framework.
    std::shared_ptr<std::vector<FbNetData_Product>> Products =
        std::make_shared<std::vector<FbNetData_Product>>();
    std::shared_ptr<std::vector<FbNetData_Item>> Items = std::make_shared<std::vector<FbNetData_Item>>();

    BOOST_DESCRIBE_CLASS(FbNetData_Inventory, (Oskel::KNetData), (Products, Items), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbNetData_Inventory);
