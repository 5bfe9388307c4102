/*
 * The first call asks the engine base for the transform; later calls answer from cachedTransform,
 * with initTransform alone deciding which.
 */
#include "school/BaseBehaviour.h"

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::BaseBehaviour);

namespace Oskel::Pennyroad {

Engine::Transform* BaseBehaviour::transform() const {
    if (!initTransform) {
        cachedTransform = Engine::Behaviour::transform();
        initTransform = true;
    }
    return cachedTransform.get();
}

}  // namespace Oskel::Pennyroad
