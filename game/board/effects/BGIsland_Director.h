#pragma once

#include <vector>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Oskel::Pennyroad {

/// Holds the objects of a background island that bob up and down; it moves nothing itself.
class BGIsland_Director : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::Transform>> _obj_up_down;

private:
    BOOST_DESCRIBE_CLASS(BGIsland_Director, (Engine::Behaviour), (_obj_up_down), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::BGIsland_Director);
