#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "apps/school-server/Store.h"

namespace SchoolServer {

/// What the server holds for one pupil, as text for a person to read (the `records` command):
/// the account, then the time logs, the stage clears and the star document, oldest first.
class RecordsReport {
public:
    /// With `last`, each list shows only its `last` most recent entries after a line that counts
    /// the ones left out; the totals always count them all.
    static std::string Write(const Store::Pupil& pupil, const Store::PupilRecords& records,
                             std::optional<std::size_t> last = std::nullopt);
};

}  // namespace SchoolServer
