#pragma once

namespace Oskel::Pennyroad {

/// A small particle effect that can be turned and put away.
class IParticle {
public:
    virtual ~IParticle() = default;
    virtual void Rot() = 0;
    virtual void DeActive() = 0;
};

}  // namespace Oskel::Pennyroad
