#pragma once

#include <boost/describe/class.hpp>

#include "framework/data/KNetData.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel::Pennyroad {

/// Base of the game's offline records; it adds nothing to the framework record.
class FbNetData : public Oskel::KNetData {
public:
    BOOST_DESCRIBE_CLASS(FbNetData, (Oskel::KNetData), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbNetData);
