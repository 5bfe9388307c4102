#pragma once

#include <string>

#include "apps/school-server/Store.h"
#include "apps/school-server/Timestamp.h"

namespace SchoolServer {

/// A made-up class, for trying the teacher's page on a fresh database: eight pupils with Korean
/// names and the shared guest account, each with a week of play (time logs) up to `now`, stage
/// clears and stars, the same every time (a fixed seed) apart from the dates.
class DemoClass {
public:
    /// Every demo pupil's password.
    static constexpr const char* kPassword = "demo-password";

    /// Adds the class; Store::Error when the store already has pupils (the demo would mix with
    /// real ones) or fails. Gives the number of pupils added.
    static int Fill(Store& store, Timestamp::Clock::time_point now = Timestamp::Clock::now());
};

}  // namespace SchoolServer
