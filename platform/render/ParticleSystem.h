#pragma once

#include <cstdint>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

/// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 0.0f;
    float remainingLifetime = 0.0f;
    float size = 0.0f;
    Color color;
};

/// A simple CPU particle emitter: particles leave the object's position in a cone around its
/// forward axis (`shapeAngle` degrees from it), at `startSpeed`, live `startLifetime` seconds of
/// scaled time and fall with `gravityModifier` × 9.81. Emission is `rateOverTime` per second plus
/// `burstCount` at the start of every cycle of `duration` seconds; a looping system starts a new
/// cycle, another stops emitting after one. Particles are drawn as round, camera-facing dots whose
/// alpha fades out over their life when `fadeOut` is set.
///
/// States: stopped (nothing alive, nothing emitting) → Play → playing → Pause / Play → ...
/// Stop ends the emission and lets the live particles die (`Stop(true)` removes them at once);
/// the system counts as playing until the last one is gone. Randomness comes from its own
/// generator, seeded with `randomSeed` at every Play from stopped when `useAutoRandomSeed` is
/// off (so a run repeats exactly) and from the engine's shared random numbers when it is on.
class ParticleSystem : public Behaviour {
public:
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor = Color::white;
    float gravityModifier = 0.0f;
    float rateOverTime = 10.0f;
    int burstCount = 0;
    int maxParticles = 1000;
    float shapeAngle = 25.0f;
    bool fadeOut = true;
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    void Play();
    void Pause();
    void Stop(bool clear = false);
    /// Removes every live particle; emission goes on.
    void Clear();
    /// Emits `count` particles now (up to maxParticles), playing the system if it was stopped,
    /// without starting its own emission.
    void Emit(int count);
    /// Advances the simulation by `seconds` as a frame would (the frame loop calls this with the
    /// scaled frame time while playing).
    void Simulate(float seconds);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return emitting_ && state_ == State::Playing; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    enum class State { Stopped, Playing, Paused };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void EmitOne();
    float NextUnit();

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0.0f;
    float emissionDebt_ = 0.0f;
    std::uint32_t random_ = 1;
    std::vector<Particle> particles_;

    BOOST_DESCRIBE_CLASS(ParticleSystem, (Behaviour),
                         (duration, looping, playOnAwake, startLifetime, startSpeed, startSize, startColor,
                          gravityModifier, rateOverTime, burstCount, maxParticles, shapeAngle, fadeOut,
                          useAutoRandomSeed, randomSeed),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::ParticleSystem);
