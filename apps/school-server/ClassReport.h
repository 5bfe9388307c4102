#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/school-server/Store.h"

namespace SchoolServer {

/// What the teacher's page shows of the class (every pupil of the store): each pupil's play time
/// per day, stage clears per stage and best stars per stage, read from the stored rows.
///
/// Play time: the game posts a time log ("game/over") when the pupil logs in and once a minute
/// after, so each row counts as one minute of play. Days are the school's: a log's UTC time moved
/// by the school's UTC offset.
struct ClassReport {
    static constexpr int kStages = 6;
    static constexpr int kMostStars = 3;  ///< per stage

    struct PupilRow {
        Store::Pupil pupil;
        std::map<std::string, int> minutesByDay;  ///< "2027-03-01" -> minutes
        int minutes = 0;                          ///< every day's
        std::array<int, kStages> clears{};        ///< stage clears of stage 1 to 6
        std::array<int, kStages> stars{};         ///< best stars of stage 1 to 6, 0 to kMostStars
        int TotalStars() const;
    };

    std::vector<PupilRow> pupils;
    /// The days that have play, oldest first: every one of them (PupilRow::minutes counts all).
    std::vector<std::string> days;

    /// Reads every pupil's records.
    static ClassReport Read(Store& store, int utcOffsetMinutes);
    /// The school's day ("2027-03-01") of a stored time ("2027-02-28T15:30:00.000Z"); none for a
    /// text that is not such a time.
    static std::optional<std::string> DayOf(const std::string& utcTime, int utcOffsetMinutes);
    /// Stars of stage 1 to 6 from a star document ({"grade1":{"stage1":[3,2,0,0,0,0]}}: the
    /// game's six stages are the six levels of its first grade and stage). A missing, non-integer
    /// or out-of-range count reads as 0 or is kept within 0 to kMostStars.
    static std::array<int, kStages> StarsOf(const std::optional<std::string>& document);
};

}  // namespace SchoolServer
