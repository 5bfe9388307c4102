#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Oskel::Pennyroad {

/// The school session's base component: its transform is fetched from the engine once, on first
/// use, and kept.
class BaseBehaviour : public Engine::Behaviour {
public:
    /// The component's transform (fetched on the first call).
    Engine::Transform* transform() const;

    /// Runtime-only: whether `cachedTransform` was fetched yet.
    mutable bool initTransform = false;
    mutable Engine::Ref<Engine::Transform> cachedTransform;

private:
    BOOST_DESCRIBE_CLASS(BaseBehaviour, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::BaseBehaviour);
