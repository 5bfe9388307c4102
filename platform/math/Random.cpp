#include "platform/math/Random.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <random>

namespace Engine {

namespace {

std::uint32_t EntropySeed() {
    try {
        std::random_device device;
        return device();
    } catch (const std::exception&) {
        // No entropy source (some sandboxes): the clock is enough to make unseeded runs differ.
        return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

// mt19937's output sequence is fixed by the C++ standard, so only the mapping below needs to be
// our own for results to match across platforms.
class SharedGenerator {
public:
    static SharedGenerator& Instance() {
        static SharedGenerator instance;
        return instance;
    }

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
    std::mt19937& Generator() { return engine_; }

private:
    SharedGenerator() : engine_(EntropySeed()) {}

    std::mutex mutex_;
    std::mt19937 engine_;
};

// [0, 1] inclusive: the largest draw maps to exactly 1.
double UnitInclusive(std::mt19937& engine) {
    return static_cast<double>(engine()) / 4294967295.0;
}

// [-1, 1] inclusive.
double Signed(std::mt19937& engine) {
    return UnitInclusive(engine) * 2.0 - 1.0;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    SharedGenerator& shared = SharedGenerator::Instance();
    const auto lock = shared.Lock();
    shared.Generator().seed(seed);
}

float Random::value() {
    SharedGenerator& shared = SharedGenerator::Instance();
    const auto lock = shared.Lock();
    return static_cast<float>(UnitInclusive(shared.Generator()));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float lo = Mathf::Min(minInclusive, maxInclusive);
    const float hi = Mathf::Max(minInclusive, maxInclusive);
    double t = 0.0;
    {
        SharedGenerator& shared = SharedGenerator::Instance();
        const auto lock = shared.Lock();
        t = UnitInclusive(shared.Generator());
    }
    const double mapped = static_cast<double>(minInclusive) +
                          (static_cast<double>(maxInclusive) - static_cast<double>(minInclusive)) * t;
    // Rounding to float can step just past an end; the promise is the closed interval.
    return Mathf::Clamp(static_cast<float>(mapped), lo, hi);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws below 2^32 mod span would make the low values more likely; skip them.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t draw = 0;
    {
        SharedGenerator& shared = SharedGenerator::Instance();
        const auto lock = shared.Lock();
        do {
            draw = shared.Generator()();
        } while (draw < threshold);
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + draw % span);
}

Vector2 Random::insideUnitCircle() {
    SharedGenerator& shared = SharedGenerator::Instance();
    const auto lock = shared.Lock();
    // Rejection from the enclosing square: uniform, and only arithmetic, so reproducible everywhere.
    for (;;) {
        const double x = Signed(shared.Generator());
        const double y = Signed(shared.Generator());
        if (x * x + y * y <= 1.0) {
            return {static_cast<float>(x), static_cast<float>(y)};
        }
    }
}

Vector3 Random::insideUnitSphere() {
    SharedGenerator& shared = SharedGenerator::Instance();
    const auto lock = shared.Lock();
    for (;;) {
        const double x = Signed(shared.Generator());
        const double y = Signed(shared.Generator());
        const double z = Signed(shared.Generator());
        if (x * x + y * y + z * z <= 1.0) {
            return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        }
    }
}

Vector3 Random::onUnitSphere() {
    SharedGenerator& shared = SharedGenerator::Instance();
    const auto lock = shared.Lock();
    // Points of the ball projected outwards are uniform on the sphere; points too near the
    // centre have no reliable direction and are drawn again.
    for (;;) {
        const double x = Signed(shared.Generator());
        const double y = Signed(shared.Generator());
        const double z = Signed(shared.Generator());
        const double sqrLength = x * x + y * y + z * z;
        if (sqrLength <= 1.0 && sqrLength > 1e-6) {
            const double length = std::sqrt(sqrLength);
            return {static_cast<float>(x / length), static_cast<float>(y / length),
                    static_cast<float>(z / length)};
        }
    }
}

Quaternion Random::rotation() {
    // A uniform point on the 4-D unit sphere is a uniform rotation; same rejection as above.
    SharedGenerator& shared = SharedGenerator::Instance();
    const auto lock = shared.Lock();
    for (;;) {
        const double x = Signed(shared.Generator());
        const double y = Signed(shared.Generator());
        const double z = Signed(shared.Generator());
        const double w = Signed(shared.Generator());
        const double sqrLength = x * x + y * y + z * z + w * w;
        if (sqrLength <= 1.0 && sqrLength > 1e-6) {
            const double length = std::sqrt(sqrLength);
            return {static_cast<float>(x / length), static_cast<float>(y / length),
                    static_cast<float>(z / length), static_cast<float>(w / length)};
        }
    }
}

}  // namespace Engine
