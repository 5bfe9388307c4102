/*
 * Turns the store's raw rows into the class table. Read asks the store for each pupil's records
 * and fills one row from them: DayOf sorts the time logs into school days, and StarsOf reads the
 * star document. Unusable times, stages and star counts are passed over or read as 0, so one bad
 * record does not stop the report.
 */
#include "apps/school-server/ClassReport.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <set>

#include "apps/school-server/StarDocument.h"

namespace SchoolServer {

int ClassReport::PupilRow::TotalStars() const {
    return std::accumulate(stars.begin(), stars.end(), 0);
}

std::optional<std::string> ClassReport::DayOf(const std::string& utcTime, int utcOffsetMinutes) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char t = 0;
    // All seven fields must be read for a match; whatever follows the seconds, such as ".000Z", is
    // ignored.
    if (std::sscanf(utcTime.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &year, &month, &day, &t, &hour, &minute,
                    &second) != 7 ||
        t != 'T' || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC whatever the machine's own time zone. With an offset of 540,
    // 2027-02-28 15:30 becomes 00:30 on 2027-03-01, so the log counts for the next day.
    const std::time_t local = timegm(&utc) + static_cast<std::time_t>(utcOffsetMinutes) * 60;
    std::tm shifted{};
    gmtime_r(&local, &shifted);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", shifted.tm_year + 1900, shifted.tm_mon + 1,
                  shifted.tm_mday);
    return std::string(text);
}

std::array<int, ClassReport::kStages> ClassReport::StarsOf(const std::optional<std::string>& document) {
    std::array<int, kStages> stars{};
    if (!document)
        return stars;
    const std::optional<nlohmann::ordered_json> parsed = StarDocument::Parse(*document);
    if (!parsed)
        return stars;
    const auto grade = parsed->find("grade1");
    if (grade == parsed->end() || !grade->is_object())
        return stars;
    const auto stage = grade->find("stage1");
    if (stage == grade->end() || !stage->is_array())
        return stars;
    // Levels beyond a short array stay 0, and entries past the sixth are ignored.
    for (std::size_t level = 0; level < stars.size() && level < stage->size(); ++level) {
        const nlohmann::ordered_json& count = (*stage)[level];
        if (count.is_number_integer())
            stars[level] =
                static_cast<int>(std::clamp<std::int64_t>(count.get<std::int64_t>(), 0, kMostStars));
    }
    return stars;
}

ClassReport ClassReport::Read(Store& store, int utcOffsetMinutes) {
    ClassReport report;
    std::set<std::string> days;
    for (Store::Pupil& pupil : store.Pupils()) {
        const Store::PupilRecords records = store.Records(pupil.userNo);
        PupilRow row;
        // The records are fetched by userNo above, before the move empties the pupil.
        row.pupil = std::move(pupil);
        for (const std::string& time : records.timeLogs) {
            if (const std::optional<std::string> day = DayOf(time, utcOffsetMinutes)) {
                ++row.minutesByDay[*day];
                ++row.minutes;
                days.insert(*day);
            }
        }
        for (const Store::StageClear& clear : records.stageClears) {
            if (clear.stage >= 1 && clear.stage <= kStages)
                ++row.clears[static_cast<std::size_t>(clear.stage - 1)];
        }
        row.stars = StarsOf(records.stars);
        report.pupils.push_back(std::move(row));
    }
    // The set drops duplicates, and zero-padded year-first text sorts by date, so the days come
    // out oldest first.
    report.days.assign(days.begin(), days.end());
    return report;
}

}  // namespace SchoolServer
