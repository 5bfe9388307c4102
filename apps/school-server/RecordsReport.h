#pragma once

#include <string>

#include "apps/school-server/Store.h"

namespace SchoolServer {

/// What the server holds for one pupil, as text for a person to read (the `records` command):
/// the account, then the time logs, the stage clears and the star document, oldest first.
class RecordsReport {
public:
    static std::string Write(const Store::Pupil& pupil, const Store::PupilRecords& records);
};

}  // namespace SchoolServer
