/*
 * Runs a particle emitter on the CPU: Update passes the frame time to Simulate, which ages and
 * moves the live particles, then emits new ones, then stops the system once nothing is left. The
 * state and the emitting flag are separate, so a system can be playing with emission over while
 * its last particles die. Bursts, timed emission and Emit all create particles through EmitOne,
 * which enforces the limit and draws its random numbers from NextUnit.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/camera/RenderRegistry.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Engine::ParticleSystem);

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;
// Far more than any effect of the game needs; a typo in a file must not eat the memory.
constexpr int kParticleLimit = 100000;
}  // namespace

void ParticleSystem::Play() {
    // Resuming returns early so that the cycle time, the emission debt and the random sequence
    // carry on and no new burst fires.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing && emitting_) {
        return;
    }
    // Only a start from stopped seeds the generator. Play on a system that is dying out begins a
    // new cycle but continues the old sequence.
    if (state_ == State::Stopped) {
        random_ = useAutoRandomSeed ? static_cast<std::uint32_t>(Random::Range(1, 0x7fffffff)) : randomSeed;
        if (random_ == 0) {
            // The generator's one state that never leaves itself.
            random_ = 0x9e3779b9u;
        }
    }
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0.0f;
    emissionDebt_ = 0.0f;
    for (int i = 0; i < burstCount; ++i) {
        EmitOne();
    }
}

void ParticleSystem::Pause() {
    if (state_ == State::Playing) {
        state_ = State::Paused;
    }
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) {
        particles_.clear();
    }
    // While particles live the state is left alone, because Simulate ages them only when playing.
    if (particles_.empty()) {
        state_ = State::Stopped;
        time_ = 0.0f;
    }
}

void ParticleSystem::Clear() {
    particles_.clear();
    if (!emitting_ && state_ != State::Paused) {
        state_ = State::Stopped;
    }
}

void ParticleSystem::Emit(int count) {
    if (state_ == State::Stopped) {
        state_ = State::Playing;
        emitting_ = false;
    }
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
    // Nothing may have been born, for instance with a count, limit or lifetime of zero; without
    // this the system would count as playing while empty.
    if (particles_.empty() && !emitting_) {
        state_ = State::Stopped;
    }
}

float ParticleSystem::NextUnit() {
    // xorshift32: tiny, and the same numbers on every platform, which a seeded run relies on.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
    // below 1: the largest is 16777215 / 16777216.
    return static_cast<float>(random_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
    // A negative maxParticles counts as 0. A full system returns before drawing random numbers, so
    // a refused particle does not advance the sequence.
    const int limit = std::clamp(maxParticles, 0, kParticleLimit);
    if (static_cast<int>(particles_.size()) >= limit) {
        return;
    }
    Transform* transform = this->transform();
    const float cone = std::clamp(shapeAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
    // Uniform over the cone's cap: cos(theta) between cos(cone) and 1.
    const float cosTheta = 1.0f - NextUnit() * (1.0f - std::cos(cone));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = 2.0f * std::numbers::pi_v<float> * NextUnit();
    const Vector3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Particle particle;
    particle.position = transform ? transform->position() : Vector3::zero;
    const Vector3 direction = transform ? transform->TransformDirection(local) : local;
    particle.velocity = direction * startSpeed;
    particle.startLifetime = std::max(startLifetime, 0.0f);
    particle.remainingLifetime = particle.startLifetime;
    Vector3 scale = transform ? transform->lossyScale() : Vector3::one;
    // Size is fixed at birth from the mean absolute scale: a scale of (2, -1, 3) doubles
    // startSize.
    particle.size = startSize * (std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z)) / 3.0f;
    particle.color = startColor;
    if (particle.remainingLifetime > 0.0f) {
        particles_.push_back(particle);
    }
}

void ParticleSystem::Simulate(float seconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    if (state_ != State::Playing || !(seconds > 0.0f)) {
        return;
    }
    // Age and move what is alive first, so particles born in this step start where they are born.
    const Vector3 fall(0.0f, -kGravity * gravityModifier * seconds, 0.0f);
    for (Particle& particle : particles_) {
        particle.remainingLifetime -= seconds;
        // Velocity changes before position: from rest, with gravityModifier 1 and a 0.1 s step,
        // the speed becomes 0.981 downwards and the particle drops 0.0981.
        particle.velocity += fall;
        particle.position += particle.velocity * seconds;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0.0f; }),
                     particles_.end());
    if (emitting_) {
        // The minimum keeps the loop below finite: a looping cycle of length 0 would take steps of
        // 0 and never use up the time left.
        const float cycle = std::max(duration, 0.001f);
        float left = seconds;
        while (left > 0.0f && emitting_) {
            // Steps end at the cycle boundary. With a cycle of 5, time_ at 4.9 and 0.3 s to go, it
            // runs 0.1, fires the burst, then runs 0.2 of the next cycle.
            const float step = std::min(left, cycle - time_);
            // The fraction carries over: 10 per second over 0.25 s owes 2.5, so two are emitted
            // and 0.5 stays. Refused particles are paid off too, so a full system builds no
            // backlog.
            emissionDebt_ += std::max(rateOverTime, 0.0f) * step;
            // A hair under one still counts: the debt adds up float steps that should sum to whole particles.
            while (emissionDebt_ >= 1.0f - 1e-4f) {
                emissionDebt_ -= 1.0f;
                EmitOne();
            }
            time_ += step;
            left -= step;
            if (time_ >= cycle - 1e-6f) {
                if (looping) {
                    time_ = 0.0f;
                    for (int i = 0; i < burstCount; ++i) {
                        EmitOne();
                    }
                } else {
                    time_ = cycle;
                    emitting_ = false;
                }
            }
        }
    }
    if (!emitting_ && particles_.empty()) {
        state_ = State::Stopped;
        time_ = 0.0f;
    }
}

void ParticleSystem::Awake() {
    // A template's copy starts from the settings alone, never from the original's live particles.
    particles_.clear();
    state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->particleSystems, this);
    }
    // Applies at every enable, not just the first; OnDisable leaves the system stopped, so this
    // starts afresh.
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->particleSystems, this);
    }
    Stop(true);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

}  // namespace Engine
