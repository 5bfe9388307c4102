/*
 * Works out how long to wait after a run of failures and whether a failure merits another attempt,
 * from the arguments alone.
 */
#include "school/RetryPolicy.h"

#include <algorithm>
#include <cmath>

namespace Oskel::Pennyroad {

double RetryPolicy::NominalPauseSeconds(int failures) {
    if (failures < 1) {
        return 0.0;
    }
    // Doubling stops long before the exponent could overflow: 2^6 already passes the cap.
    const int doublings = std::min(failures - 1, 16);
    // Four failures give 3 doublings and 8 s; seven give 64 s, cut to 60.
    return std::min(kLongestPauseSeconds, kFirstPauseSeconds * std::ldexp(1.0, doublings));
}

double RetryPolicy::PauseSeconds(int failures, double unit) {
    // A non-finite unit becomes 0.5, which makes the factor exactly 1; unit 0 halves the pause and
    // unit 1 gives one and a half times it.
    unit = std::clamp(std::isfinite(unit) ? unit : 0.5, 0.0, 1.0);
    return NominalPauseSeconds(failures) * (1.0 - kJitter + 2.0 * kJitter * unit);
}

bool RetryPolicy::IsWorthRetrying(Engine::WebRequestResult result, long status) {
    switch (result) {
        case Engine::WebRequestResult::ConnectionError:
        case Engine::WebRequestResult::DataProcessingError:
            return true;
        case Engine::WebRequestResult::ProtocolError:
            return status == 408 || status == 429 || status >= 500;
        default:
            return false;
    }
}

}  // namespace Oskel::Pennyroad
