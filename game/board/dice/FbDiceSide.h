#pragma once

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

/// A marker on one face of a die, with a trigger collider. `Value` is the number that counts when
/// this marker is the lowest one, i.e. the number on the opposite face, which then points up.
class FbDiceSide : public Engine::Behaviour {
public:
    int Value = 0;

    /// A collider of the board's surface (FcBoardGround) is inside the marker.
    bool OnGround() const { return _onGround; }

private:
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerStay(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    bool _onGround = false;

    BOOST_DESCRIBE_CLASS(FbDiceSide, (Engine::Behaviour), (Value), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbDiceSide);
