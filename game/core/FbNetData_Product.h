/*
 * Declares a reflected record pairing a product's identifier with a count.
 */
#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "game/core/FbNetData.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// One product owned, and how many.
class FbNetData_Product : public FbNetData {
public:
    std::string ProductID;
    int Count = 0;

    // Reflection sees only the fields listed here, so extend it with the class.
    BOOST_DESCRIBE_CLASS(FbNetData_Product, (FbNetData), (ProductID, Count), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbNetData_Product);
