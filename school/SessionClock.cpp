/*
 * Supplies the device's clocks through one object shared by its callers.
 */
#include "school/SessionClock.h"

#include <chrono>

namespace Oskel::Pennyroad {

namespace {

class SystemClock final : public SessionClock {
public:
    double WallSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    Engine::DateTime LocalNow() const override { return Engine::DateTime::Now(); }
};

}  // namespace

std::shared_ptr<const SessionClock> SessionClock::System() {
    // Created on the first call; the language runs this initialisation once even when several
    // threads arrive together.
    static const std::shared_ptr<const SessionClock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace Oskel::Pennyroad
