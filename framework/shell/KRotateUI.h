#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel {

/// Spins its UI element about its own forward axis by `Speed` degrees a second of scaled time.
class KRotateUI : public Engine::Behaviour {
public:
    float Speed = 10.0f;

private:
    void Update() override;

    BOOST_DESCRIBE_CLASS(KRotateUI, (Engine::Behaviour), (Speed), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KRotateUI);
