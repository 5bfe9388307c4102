#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "apps/school-server/Store.h"

struct sqlite3;

namespace SchoolServer {

/// The store in one SQLite file, in write-ahead-log mode, so the server's requests and a
/// developer's `records` or `add-pupil` can use the file at the same time (another process's
/// writes are waited for, up to a few seconds). One connection serves every thread, one
/// operation at a time.
class SqliteStore final : public Store {
public:
    /// Opens (and creates, with the schema) the database; Store::Error when it cannot be opened or
    /// holds a schema version this program does not know.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);
    ~SqliteStore() override;

    std::optional<Pupil> PupilByUuid(const std::string& uuid) override;
    std::optional<Pupil> PupilByLogin(const std::string& loginId) override;
    std::optional<Pupil> PupilByUserNo(std::int64_t userNo) override;
    std::vector<Pupil> Pupils() override;
    Pupil AddPupil(const Pupil& pupil) override;
    std::optional<ShutdownPeriod> Shutdown() override;
    void SetShutdown(const std::optional<ShutdownPeriod>& period) override;
    void AddTimeLog(std::int64_t userNo, const std::string& receivedAt) override;
    bool AddStageClear(const StageClear& clear) override;
    std::optional<std::string> Stars(std::int64_t userNo) override;
    bool SaveStars(std::int64_t userNo, const std::string& recordId, const std::string& receivedAt,
                   const std::string& received, const StarMerge& merge) override;
    PupilRecords Records(std::int64_t userNo) override;

private:
    class Transaction;
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    void Execute(const char* sql);
    /// Switches to write-ahead logging; false when the file system cannot give it.
    bool UsesWriteAheadLog();
    void Migrate();

    std::mutex mutex_;
    sqlite3* db_;
};

}  // namespace SchoolServer
