#pragma once

#include "platform/web/WebRequestResult.h"

namespace Oskel::Pennyroad {

/// How the school session retries a request that did not get through: at most kMaxAttempts
/// attempts in all, each limited to kAttemptTimeoutSeconds, with pauses that double from one
/// second up to a minute and are spread by a random ±50 %, so that many games that lost the
/// server at the same moment do not all come back in the same second. A definite answer (a 4xx
/// status other than 408 Request Timeout and 429 Too Many Requests) would come again the same
/// way and is not retried.
class RetryPolicy {
public:
    static constexpr int kMaxAttempts = 61;
    static constexpr double kFirstPauseSeconds = 1.0;
    static constexpr double kLongestPauseSeconds = 60.0;
    /// The pause is its nominal length times a factor in [1 - kJitter, 1 + kJitter].
    static constexpr double kJitter = 0.5;
    static constexpr double kAttemptTimeoutSeconds = 15.0;

    /// The nominal pause after `failures` failed attempts in a row (1 or more): 1, 2, 4 ... 60 s.
    static double NominalPauseSeconds(int failures);
    /// The pause itself: the nominal one spread by `unit`, a random number in [0, 1).
    static double PauseSeconds(int failures, double unit);
    /// True when an attempt that ended so is worth another: no answer at all, an answer cut
    /// short, or a status that says "later" (408, 429, 5xx).
    static bool IsWorthRetrying(Engine::WebRequestResult result, long status);
};

}  // namespace Oskel::Pennyroad
