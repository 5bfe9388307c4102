/*
 * Formats one pupil's account and stored records as plain text. Write prints a heading with the
 * full count for each list and passes the list to WriteList, which cuts it to the newest entries
 * when a limit is given.
 */
#include "apps/school-server/RecordsReport.h"

#include <sstream>
#include <vector>

namespace SchoolServer {

namespace {

/// Writes the entries of `list` that `last` keeps, each by `line`, after a count of the others.
template <typename T, typename Line>
void WriteList(std::ostringstream& out, const std::vector<T>& list, std::optional<std::size_t> last,
               Line line) {
    std::size_t first = 0;
    // With 10 entries and a limit of 3, first becomes 7: the line says "7 earlier" and entries 7
    // to 9 follow. A limit of 0 leaves just that line, and a list no longer than the limit is
    // printed whole.
    if (last && list.size() > *last) {
        first = list.size() - *last;
        out << "  ... " << first << " earlier\n";
    }
    // The lists come oldest first, so the tail holds the most recent entries.
    for (std::size_t k = first; k < list.size(); ++k)
        line(list[k]);
}

}  // namespace

std::string RecordsReport::Write(const Store::Pupil& pupil, const Store::PupilRecords& records,
                                 std::optional<std::size_t> last) {
    std::ostringstream out;
    out << "pupil " << pupil.userNo << ": login " << pupil.loginId << ", uuid " << pupil.uuid
        << (pupil.guest ? ", guest" : "") << (pupil.locked ? ", locked" : "") << "\n";
    out << "time logs: " << records.timeLogs.size() << "\n";
    WriteList(out, records.timeLogs, last, [&out](const std::string& time) { out << "  " << time << "\n"; });
    out << "stage clears: " << records.stageClears.size() << "\n";
    WriteList(out, records.stageClears, last, [&out](const Store::StageClear& clear) {
        out << "  " << clear.receivedAt << "  grade " << clear.grade << ", stage " << clear.stage
            << ", level " << clear.level << "  (record " << clear.recordId << ")\n";
    });
    // A pupil who has never uploaded has no document, which differs from a stored "{}".
    out << "stars: " << records.stars.value_or("none") << "\n";
    out << "star uploads: " << records.starUploads.size() << "\n";
    WriteList(out, records.starUploads, last, [&out](const Store::StarUpload& upload) {
        out << "  " << upload.receivedAt << "  " << upload.content << "  (record " << upload.recordId
            << ")\n";
    });
    return out.str();
}

}  // namespace SchoolServer
