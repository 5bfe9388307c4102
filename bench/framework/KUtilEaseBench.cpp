// All 30 easing curves over a million rates, through KUtil::GetEaseCurveValue against the same
// formulas written inline here (rate clamp, input scale and offset included, but no call and no
// dispatch through the toolbox): what the toolbox adds to a curve must stay small.
#include <array>
#include <cmath>
#include <vector>

#include "framework/util/KUtil.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Oskel;

constexpr int kRates = 1000000;
constexpr int kCurves = static_cast<int>(eEaseCurveType::Max);

const std::vector<float>& Rates() {
    static const std::vector<float> rates = [] {
        std::vector<float> made(kRates);
        for (int i = 0; i < kRates; ++i) {
            made[static_cast<std::size_t>(i)] = (static_cast<float>(i) + 0.5f) / kRates;
        }
        return made;
    }();
    return rates;
}

// The curves in list order, read through an array the compiler cannot see into, so neither loop
// can be specialised per curve.
std::array<int, kCurves> CurveOrder() {
    std::array<int, kCurves> order{};
    for (int i = 0; i < kCurves; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    benchmark::DoNotOptimize(order.data());
    benchmark::ClobberMemory();
    return order;
}

// The bounce with scale X and offset Y.
inline float Bounce(float s, float X, float Y) {
    constexpr float n = KUtil::n1;
    constexpr float d = KUtil::d1;
    if (s < 1.0f / d) {
        return n * X * s * s + Y;
    }
    if (s < 2.0f / d) {
        s -= 1.5f / d;
        return n * X * s * s + Y + 0.75f;
    }
    if (static_cast<double>(s) < 2.5 / static_cast<double>(d)) {
        s -= 2.25f / d;
        return n * X * s * s + Y + 0.9375f;
    }
    s -= 2.625f / d;
    return n * X * s * s + Y + 0.984375f;
}

// The curves as their definitions read, rate clamp, input scale and offset included.
inline float InlineCurve(int curve, float rate, float X, float Y) {
    const float t = !(rate > 0.0f) ? 0.0f : rate > 1.0f ? 1.0f : rate;
    const float u = t * X;
    const float v = 1.0f - u;         // out-curves
    const float h = 2.0f - 2.0f * u;  // second halves
    const float w = u - 1.0f;
    constexpr float pi = KUtil::PI;
    constexpr float b1 = KUtil::c1;
    constexpr float b2 = KUtil::c2;
    constexpr float b3 = KUtil::c3;
    constexpr float e4 = KUtil::c4;
    constexpr float e5 = KUtil::c5;
    switch (curve) {
        case 1:
            return std::sin(u * pi / 2.0f) + Y;
        case 2:
            return Y - (std::cos(pi * u) - 1.0f) / 2.0f;
        case 3:
            return X * t * t + Y;
        case 4:
            return Y + 1.0f - v * v;
        case 5:
            return t < 0.5f ? 2.0f * X * t * t + Y : Y + 1.0f - h * h / 2.0f;
        case 6:
            return X * t * t * t + Y;
        case 7:
            return Y + 1.0f - v * v * v;
        case 8:
            return t < 0.5f ? 4.0f * X * t * t * t + Y : Y + 1.0f - h * h * h / 2.0f;
        case 9:
            return X * t * t * t * t + Y;
        case 10:
            return Y + 1.0f - v * v * v * v;
        case 11:
            return t < 0.5f ? 8.0f * X * t * t * t * t + Y : Y + 1.0f - h * h * h * h / 2.0f;
        case 12:
            return X * t * t * t * t * t + Y;
        case 13:
            return Y + 1.0f - v * v * v * v * v;
        case 14:
            return t < 0.5f ? 16.0f * X * t * t * t * t * t + Y : Y + 1.0f - h * h * h * h * h / 2.0f;
        case 15:
            return t == 0.0f ? 0.0f : std::exp2(10.0f * u - 10.0f) + Y;
        case 16:
            return t == 1.0f ? 1.0f : Y + 1.0f - std::exp2(-10.0f * u);
        case 17:
            return t == 0.0f   ? 0.0f
                   : t == 1.0f ? 1.0f
                   : t < 0.5f  ? std::exp2(20.0f * u - 10.0f) / 2.0f + Y
                               : (2.0f - std::exp2(10.0f - 20.0f * u)) / 2.0f + Y;
        case 18:
            return Y + 1.0f - std::sqrt(1.0f - u * u);
        case 19:
            return std::sqrt(1.0f - w * w) + Y;
        case 20:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * u * u)) / 2.0f + Y
                            : (std::sqrt(1.0f - h * h) + 1.0f) / 2.0f + Y;
        case 21:
            return b3 * X * t * t * t - b1 * X * t * t + Y;
        case 22:
            return Y + 1.0f + b3 * w * w * w + b1 * w * w;
        case 23:
            return t < 0.5f ? (2.0f * u) * (2.0f * u) * ((b2 + 1.0f) * (2.0f * u) - b2) / 2.0f + Y
                            : (h * h * ((b2 + 1.0f) * -h + b2) + 2.0f) / 2.0f + Y;
        case 24:
            return t == 0.0f   ? 0.0f
                   : t == 1.0f ? 1.0f
                               : Y - std::exp2(10.0f * u - 10.0f) * std::sin((10.0f * u - 10.75f) * e4);
        case 25:
            return t == 0.0f   ? 0.0f
                   : t == 1.0f ? 1.0f
                               : std::exp2(-10.0f * u) * std::sin((10.0f * u - 0.75f) * e4) + Y + 1.0f;
        case 26:
            return t == 0.0f   ? 0.0f
                   : t == 1.0f ? 1.0f
                   : t < 0.5f ? Y - std::exp2(20.0f * u - 10.0f) * std::sin((20.0f * u - 11.125f) * e5) / 2.0f
                              : std::exp2(10.0f - 20.0f * u) * std::sin((20.0f * u - 11.125f) * e5) / 2.0f +
                                    Y + 1.0f;
        case 27:
            return Y + 1.0f - Bounce(v, 1.0f, 0.0f);
        case 28:
            return Bounce(t, X, Y);
        case 29:
            return t < 0.5f ? (1.0f - Bounce(1.0f - 2.0f * u, 1.0f, 0.0f)) / 2.0f + Y
                            : (Bounce(2.0f * u - 1.0f, 1.0f, 0.0f) + 1.0f) / 2.0f + Y;
        default:
            return Y + 1.0f - std::cos(u * pi / 2.0f);
    }
}

void Ease_AllCurves(benchmark::State& state) {
    const std::vector<float>& rates = Rates();
    const std::array<int, kCurves> order = CurveOrder();
    for (auto _ : state) {
        // One sum per curve: a single running sum would make every result wait for the one before,
        // through the stack when a call comes between, and measure that chain instead of the curves.
        std::array<float, kCurves> sums{};
        for (float t : rates) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                sums[i] += KUtil::GetEaseCurveValue(static_cast<eEaseCurveType>(order[i]), t, 1.0f, 0.0f);
            }
        }
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Ease_AllCurves)->Unit(benchmark::kMillisecond);

void Ease_AllCurves_Reference(benchmark::State& state) {
    const std::vector<float>& rates = Rates();
    const std::array<int, kCurves> order = CurveOrder();
    // Scale and offset the compiler cannot fold away, as the call's arguments are to the toolbox.
    struct {
        float x = 1.0f;
        float y = 0.0f;
    } scale;
    benchmark::DoNotOptimize(&scale);
    for (auto _ : state) {
        // One sum per curve: a single running sum would make every result wait for the one before,
        // through the stack when a call comes between, and measure that chain instead of the curves.
        std::array<float, kCurves> sums{};
        for (float t : rates) {
            for (std::size_t i = 0; i < order.size(); ++i) {
                sums[i] += InlineCurve(order[i], t, scale.x, scale.y);
            }
        }
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Ease_AllCurves_Reference)->Unit(benchmark::kMillisecond);

}  // namespace
