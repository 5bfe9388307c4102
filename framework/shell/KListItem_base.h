#pragma once

#include "framework/shell/KObject.h"
#include "platform/reflect/ReflectDeclare.h"

namespace Oskel {

/// Marks components meant to be rows of a window's list.
class KListItem_base : public KObject {
    BOOST_DESCRIBE_CLASS(KListItem_base, (KObject), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KListItem_base);
