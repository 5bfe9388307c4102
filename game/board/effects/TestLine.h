#pragma once

#include <array>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Oskel::Pennyroad {

/// A layout aid: four corner points a scene editor joins with lines. It has no effect in the
/// running game (this engine has no editor drawing), so it only keeps the points.
class TestLine : public Engine::Behaviour {
public:
    std::array<Engine::Ref<Engine::Transform>, 4> Lines;

private:
    BOOST_DESCRIBE_CLASS(TestLine, (Engine::Behaviour), (Lines), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::TestLine);
