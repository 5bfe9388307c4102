#include "apps/school-server/RecordsReport.h"

#include <sstream>

namespace SchoolServer {

std::string RecordsReport::Write(const Store::Pupil& pupil, const Store::PupilRecords& records) {
    std::ostringstream out;
    out << "pupil " << pupil.userNo << ": login " << pupil.loginId << ", uuid " << pupil.uuid
        << (pupil.guest ? ", guest" : "") << (pupil.locked ? ", locked" : "") << "\n";
    out << "time logs: " << records.timeLogs.size() << "\n";
    for (const std::string& time : records.timeLogs)
        out << "  " << time << "\n";
    out << "stage clears: " << records.stageClears.size() << "\n";
    for (const Store::StageClear& clear : records.stageClears) {
        out << "  " << clear.receivedAt << "  grade " << clear.grade << ", stage " << clear.stage
            << ", level " << clear.level << "  (record " << clear.recordId << ")\n";
    }
    out << "stars: " << records.stars.value_or("none") << "\n";
    out << "star uploads: " << records.starUploads.size() << "\n";
    for (const Store::StarUpload& upload : records.starUploads)
        out << "  " << upload.receivedAt << "  " << upload.content << "  (record " << upload.recordId
            << ")\n";
    return out.str();
}

}  // namespace SchoolServer
