/*
 * Runs seeded particle emitters in fixed steps of 0.1 s, so that particle counts and motion can be
 * worked out by hand. The fixture makes each emitter inactive, fills in its settings and then
 * activates it; a test changes what it needs, calls Play or Emit and advances the host. From there
 * the tests follow the states an emitter passes through: emitting, playing on while particles
 * live, paused and stopped. They also check that equal seeds give equal runs and that deactivating
 * an emitter clears it.
 */
#include <vector>

#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace {

using Engine::ParticleSystem;

/// A seeded emitter that does not start by itself, run with a 0.1 s step.
class ParticleSystemTest : public ::testing::Test {
protected:
    Engine::Runtime runtime;
    Engine::HeadlessHost host{runtime, 0.1};
    // This initializer runs after runtime and host are built, as members are initialised in order
    // of declaration, so the scene object is created with the engine already there.
    ParticleSystem* particles = MakeSystem("Sparks");

    ParticleSystem* MakeSystem(const char* name) {
        // Made inactive, so playing on awake does not happen before the settings are in.
        auto* object = Engine::SceneObject::Create(name);
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        system->playOnAwake = false;
        // Without a fixed seed, runs would differ and could not be compared. The zero rate below
        // means that a test gets only the particles it asks for.
        system->useAutoRandomSeed = false;
        system->randomSeed = 7;
        system->rateOverTime = 0.0f;
        system->startLifetime = 1.0f;
        object->SetActive(true);
        return system;
    }
};

TEST_F(ParticleSystemTest, EmitsItsBurstAndRateInScaledTime) {
    particles->burstCount = 5;
    particles->rateOverTime = 10.0f;
    host.RunFrames(1);
    EXPECT_TRUE(particles->isStopped());
    particles->Play();
    EXPECT_TRUE(particles->isPlaying());
    // The burst is out as soon as Play returns, before any frame has run.
    EXPECT_EQ(particles->particleCount(), 5);
    host.RunFrames(5);  // 0.5 s at 10 per second; the burst lives 1 s
    EXPECT_EQ(particles->particleCount(), 10);
    Engine::Time::SetTimeScale(0.0f);
    host.RunFrames(5);
    EXPECT_EQ(particles->particleCount(), 10) << "paused game time stops the simulation";
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(ParticleSystemTest, OneShotStopsEmittingAndEndsWhenTheLastParticleDies) {
    particles->looping = false;
    particles->duration = 0.5f;
    particles->rateOverTime = 20.0f;
    particles->Play();
    host.RunFrames(5);
    EXPECT_FALSE(particles->isEmitting());
    const int emitted = particles->particleCount();
    // 0.5 s at 20 per second gives 10 particles. At 0.7 s even the oldest is younger than its 1 s
    // lifetime, so the system still plays; at 1.7 s the last one, emitted by about 0.5 s, is gone.
    EXPECT_EQ(emitted, 10);
    host.RunFrames(2);
    EXPECT_TRUE(particles->isPlaying()) << "still alive";
    host.RunFrames(10);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(particles->isStopped());
}

TEST_F(ParticleSystemTest, StopPauseAndClear) {
    particles->rateOverTime = 10.0f;
    particles->Play();
    host.RunFrames(3);
    ASSERT_EQ(particles->particleCount(), 3);

    particles->Pause();
    // Plain auto drops any reference, so this is a snapshot and not a view of the live particles.
    const auto frozen = particles->particles();
    host.RunFrames(3);
    ASSERT_EQ(particles->particleCount(), 3);
    EXPECT_EQ(particles->particles()[0].position, frozen[0].position);
    particles->Play();
    EXPECT_TRUE(particles->isPlaying());

    particles->Stop();
    host.RunFrames(1);
    // The particles are at most about 0.4 s old here, well short of 1 s, so none has died by
    // itself.
    EXPECT_EQ(particles->particleCount(), 3) << "stopping lets the live ones finish";
    particles->Clear();
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(particles->isStopped());

    particles->Play();
    host.RunFrames(2);
    // With true, stopping also removes the live particles, so no separate Clear is needed.
    particles->Stop(true);
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_TRUE(particles->isStopped());
}

TEST_F(ParticleSystemTest, EmitCapsAtMaxParticlesAndGravityPullsDown) {
    particles->maxParticles = 8;
    particles->gravityModifier = 1.0f;
    particles->startSpeed = 0.0f;
    particles->Emit(20);
    EXPECT_EQ(particles->particleCount(), 8);
    // Emit makes the system count as playing although Play was not called, because particles are
    // alive; it is not emitting, as nothing further is due.
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FALSE(particles->isEmitting());
    host.RunFrames(2);
    for (const auto& particle : particles->particles()) {
        // Two steps make 0.2 s, and gravity of about 9.8 gives 1.96 downwards from a standing
        // start.
        EXPECT_LT(particle.velocity.y, -1.9f);
        EXPECT_LT(particle.position.y, 0.0f);
    }
}

TEST_F(ParticleSystemTest, TheSameSeedRepeatsARunExactly) {
    ParticleSystem* twin = MakeSystem("Twin");
    ParticleSystem* other = MakeSystem("Other");
    other->randomSeed = 8;
    for (ParticleSystem* system : {particles, twin, other}) {
        system->burstCount = 6;
        system->shapeAngle = 40.0f;
        system->Play();
    }
    host.RunFrames(3);
    ASSERT_EQ(particles->particleCount(), 6);
    bool anyDifferent = false;
    for (int i = 0; i < 6; ++i) {
        // Exact equality is intended: the same seed and settings must give the same numbers, not
        // merely close ones.
        EXPECT_EQ(particles->particles()[i].position, twin->particles()[i].position);
        anyDifferent = anyDifferent || particles->particles()[i].position != other->particles()[i].position;
        // Inside the cone around forward (+z).
        const auto direction = particles->particles()[i].velocity.normalized();
        // For a unit vector, z is the cosine of its angle to forward, so staying within 40 degrees
        // means z of at least about 0.766.
        EXPECT_GE(direction.z, std::cos(40.0f * 3.14159265f / 180.0f) - 1e-4f);
    }
    EXPECT_TRUE(anyDifferent);
}

TEST_F(ParticleSystemTest, PlaysOnAwakeAndDeactivationClears) {
    auto* object = Engine::SceneObject::Create("Auto");
    object->SetActive(false);
    auto* automatic = object->AddComponent<ParticleSystem>();
    // Set before activation, because activation itself starts playing: the three particles are
    // there without any frame having run.
    automatic->burstCount = 3;
    object->SetActive(true);
    EXPECT_TRUE(automatic->isPlaying());
    EXPECT_EQ(automatic->particleCount(), 3);
    object->SetActive(false);
    EXPECT_EQ(automatic->particleCount(), 0);
    EXPECT_TRUE(automatic->isStopped());
}

}  // namespace
