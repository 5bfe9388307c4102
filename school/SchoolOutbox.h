#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "school/OutboxRecord.h"

namespace Oskel::Pennyroad {

/// The records the school server must get exactly once (stage clears, star uploads), kept in a
/// file of the data folder until the server confirms each, so that neither a lost answer nor a
/// closed game loses one. Each record carries an id made when it is recorded ("recordId", 32
/// lowercase hex digits) and sent unchanged with every attempt; the server stores a record once
/// per id. Every change is written at once, atomically (a temporary file, synced, then renamed
/// over the old one), so the file always holds one whole state.
///
/// The file is outside input: a file that cannot be read is set aside (renamed with ".damaged")
/// and reported, a record in it that is not whole is skipped and reported. Main thread only.
class SchoolOutbox {
public:
    /// Reads `file`; a missing file is an empty outbox.
    void Load(std::filesystem::path file);
    const std::filesystem::path& File() const { return file_; }

    const std::vector<OutboxRecord>& Records() const { return records_; }
    const OutboxRecord* Find(std::string_view recordId) const;

    /// Records a request to `path` with `fields`, a new recordId appended as the last field, and
    /// writes the file. With `replaces`, that record is removed in the same write (a newer record
    /// that holds everything the older one held). Returns the new record's id.
    std::string Add(std::string path, OutboxRecord::Fields fields, std::string_view replaces = {});
    /// Removes a confirmed record and writes the file; false when there is no such record.
    bool Remove(std::string_view recordId);

    /// A new random record id: 32 lowercase hex digits.
    static std::string NewRecordId();
    /// True for text that looks like one.
    static bool IsRecordId(std::string_view text);

private:
    /// Writes every record; false (logged) when the file could not be written.
    bool Save() const;

    std::filesystem::path file_;
    std::vector<OutboxRecord> records_;
};

}  // namespace Oskel::Pennyroad
