#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apps/school-server/Store.h"

namespace SchoolServer {

class PostgresConnection;

/// The store in a PostgreSQL database, for a district that serves many schools from one server:
/// the same schema and statements as the SQLite store (StoreSql). It keeps a small pool of
/// connections, so the server's workers run their operations side by side; an operation waits
/// while every connection is busy. A connection that broke is closed and a fresh one opened for
/// the next operation, so a restarted database server costs the requests in flight only.
class PostgresStore final : public Store {
public:
    /// Connects once (creating the schema when the database has none) and keeps up to
    /// `connections` open; Store::Error when the server cannot be reached, the connection string
    /// cannot be read, or the database holds a schema version this program does not know. No
    /// message shows the connection string, which may hold a password.
    static std::unique_ptr<PostgresStore> Open(const std::string& connection, std::size_t connections);
    ~PostgresStore() override;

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
    class Lease;
    class Transaction;
    PostgresStore(std::string connection, std::size_t connections);
    std::unique_ptr<PostgresConnection> Acquire();
    void Release(std::unique_ptr<PostgresConnection> connection);
    void Migrate();

    const std::string connection_;
    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    std::size_t open_ = 0;  // idle and lent
};

}  // namespace SchoolServer
