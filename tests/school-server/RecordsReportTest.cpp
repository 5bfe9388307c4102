/*
 * Checks the text that RecordsReport::Write makes of a pupil and the pupil's records, comparing it
 * whole so that wording, order and spacing are all fixed. One set of records is written without a
 * limit, with a limit equal to the number of entries and with a smaller one, and then an empty set
 * is written.
 */
#include <string>

#include "apps/school-server/RecordsReport.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {
namespace {

// Gives each entry its own text, so a wrong or misplaced one shows in the report. The star
// uploads' ids are made of 'b', 'c' and 'd', because k starts at 1.
Store::PupilRecords ThreeOfEach() {
    Store::PupilRecords records;
    records.timeLogs = {"T1", "T2", "T3"};
    for (int stage = 1; stage <= 3; ++stage)
        records.stageClears.push_back(
            {1, 0, stage, 0, std::string(32, char('0' + stage)), "C" + std::to_string(stage)});
    records.stars = R"({"grade1":{"stage1":[3,3,1,0,0,0]}})";
    for (int k = 1; k <= 3; ++k)
        records.starUploads.push_back({std::string(32, char('a' + k)), "U" + std::to_string(k), "{}"});
    return records;
}

TEST(RecordsReportTest, ShowsEveryEntryOrOnlyTheMostRecentWithTheRestCounted) {
    // The password hash and the two flags are absent from the expected text, so a report that
    // printed them would fail.
    const Store::Pupil pupil{7, "u-7", "kim", "hash", false, false};
    const std::string all = RecordsReport::Write(pupil, ThreeOfEach());
    EXPECT_EQ(all,
              "pupil 7: login kim, uuid u-7\n"
              "time logs: 3\n  T1\n  T2\n  T3\n"
              "stage clears: 3\n"
              "  C1  grade 0, stage 1, level 0  (record " +
                  std::string(32, '1') +
                  ")\n"
                  "  C2  grade 0, stage 2, level 0  (record " +
                  std::string(32, '2') +
                  ")\n"
                  "  C3  grade 0, stage 3, level 0  (record " +
                  std::string(32, '3') +
                  ")\n"
                  "stars: {\"grade1\":{\"stage1\":[3,3,1,0,0,0]}}\n"
                  "star uploads: 3\n"
                  "  U1  {}  (record " +
                  std::string(32, 'b') +
                  ")\n"
                  "  U2  {}  (record " +
                  std::string(32, 'c') +
                  ")\n"
                  "  U3  {}  (record " +
                  std::string(32, 'd') + ")\n");
    EXPECT_EQ(RecordsReport::Write(pupil, ThreeOfEach(), 3), all) << "as many as there are: all of them";
    // With a limit of 1 the headings still give the full count of 3, the last entry is kept and 3
    // - 1 = 2 are reported as earlier.
    EXPECT_EQ(RecordsReport::Write(pupil, ThreeOfEach(), 1),
              "pupil 7: login kim, uuid u-7\n"
              "time logs: 3\n  ... 2 earlier\n  T3\n"
              "stage clears: 3\n  ... 2 earlier\n"
              "  C3  grade 0, stage 3, level 0  (record " +
                  std::string(32, '3') +
                  ")\n"
                  "stars: {\"grade1\":{\"stage1\":[3,3,1,0,0,0]}}\n"
                  "star uploads: 3\n  ... 2 earlier\n"
                  "  U3  {}  (record " +
                  std::string(32, 'd') + ")\n");
    // Empty lists get no "earlier" line, and absent stars read "none".
    EXPECT_EQ(RecordsReport::Write(pupil, Store::PupilRecords{}, 1),
              "pupil 7: login kim, uuid u-7\ntime logs: 0\nstage clears: 0\nstars: none\nstar uploads: 0\n");
}

}  // namespace
}  // namespace SchoolServer::Testing
