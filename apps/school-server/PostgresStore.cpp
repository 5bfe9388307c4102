/*
 * Runs the store's operations on PostgreSQL over a bounded pool of connections. An operation takes
 * a Lease, which borrows a connection through Acquire and hands it back through Release, and runs
 * its statements on it. Operations whose statements must hold together add a Transaction, declared
 * after the Lease so that it ends before the connection goes back. Writers that read first take a
 * lock before that read. The pool's list and its count of open connections are shared by the
 * calling threads and guarded by one mutex. Open brings the schema up before it hands out a store.
 */
#include "apps/school-server/PostgresStore.h"

#include <stdexcept>
#include <utility>

#include "apps/school-server/PostgresConnection.h"
#include "apps/school-server/StoreSql.h"

namespace SchoolServer {

namespace {

/// The pupil in `row` of a result of the pupils' columns; none past the last row.
std::optional<Store::Pupil> ReadPupil(const PostgresResult& rows, int row = 0) {
    // Lets a lookup pass its result straight in: no rows becomes an empty optional.
    if (row >= rows.Rows())
        return std::nullopt;
    Store::Pupil pupil;
    // The numbers are positions in the select list, so the pupil statements in StoreSql must keep
    // this column order: number, uuid, login id, password hash, guest, locked.
    pupil.userNo = rows.Integer(row, 0);
    pupil.uuid = rows.Text(row, 1);
    pupil.loginId = rows.Text(row, 2);
    pupil.passwordHash = rows.Text(row, 3);
    pupil.guest = rows.Integer(row, 4) != 0;
    pupil.locked = rows.Integer(row, 5) != 0;
    return pupil;
}

}  // namespace

/// A connection lent from the pool for one operation, given back at the end of it.
class PostgresStore::Lease {
public:
    // Blocks while the pool is used up. An operation that held one Lease and asked for a second
    // could wait for itself, so each takes just one.
    explicit Lease(PostgresStore& store) : store_(store), connection_(store.Acquire()) {}
    // Runs during unwinding too, so a failed statement still returns its connection or frees its
    // place.
    ~Lease() { store_.Release(std::move(connection_)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PostgresConnection* operator->() const { return connection_.get(); }
    PostgresConnection& operator*() const { return *connection_; }

private:
    PostgresStore& store_;
    std::unique_ptr<PostgresConnection> connection_;
};

/// A transaction, rolled back unless committed. One that only reads sees one snapshot of the
/// database (REPEATABLE READ), as SQLite's read transactions do; one that writes runs at the
/// default level and takes its lock (StoreSql) before it reads.
class PostgresStore::Transaction {
public:
    enum class Kind { Read, Write };
    Transaction(PostgresConnection& connection, Kind kind) : connection_(connection) {
        // BEGIN is sent here, so a constructor that throws leaves no object and no ROLLBACK is
        // tried.
        connection_.Execute(kind == Kind::Write ? "BEGIN"
                                                : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    ~Transaction() {
        if (committed_)
            return;
        // The destructor may run while another exception is in flight, and one escaping from it
        // would end the program.
        try {
            connection_.Execute("ROLLBACK");
        } catch (const Error&) {
            // A broken connection: the server rolls back by itself, and the pool drops it.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        // The flag is set after COMMIT has succeeded; if COMMIT throws, the destructor still sends
        // ROLLBACK.
        connection_.Execute("COMMIT");
        committed_ = true;
    }

private:
    PostgresConnection& connection_;
    bool committed_ = false;
};

PostgresStore::PostgresStore(std::string connection, std::size_t connections)
    : connection_(std::move(connection)), most_(connections) {}

std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& connection, std::size_t connections) {
    // With a limit of 0, Acquire would wait forever, since no connection could be opened or
    // returned.
    if (connections == 0)
        throw std::invalid_argument("PostgresStore: at least one connection");
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<PostgresStore> store(new PostgresStore(connection, connections));
    try {
        // This is the first use of the connection string, so an unreachable server shows up here
        // and not at the first request.
        store->Migrate();
    } catch (const Error& error) {
        throw Error(std::string("cannot use the PostgreSQL database: ") + error.what());
    }
    return store;
}

PostgresStore::~PostgresStore() = default;

std::unique_ptr<PostgresConnection> PostgresStore::Acquire() {
    std::unique_lock lock(mutex_);
    // Either an idle connection or room for a new one ends the wait. With most_ at 4 and four
    // connections lent, a fifth caller sleeps until Release signals.
    released_.wait(lock, [this] { return !idle_.empty() || open_ < most_; });
    if (!idle_.empty()) {
        std::unique_ptr<PostgresConnection> connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    // The place is claimed before the mutex is released. Connecting can be slow and must not block
    // the pool, yet two threads must not both take the last place.
    ++open_;
    lock.unlock();
    try {
        return std::make_unique<PostgresConnection>(connection_);
    } catch (...) {
        // The claimed place is given back and one waiter woken to try it; otherwise each failed
        // connect would shrink the pool for good.
        lock.lock();
        --open_;
        released_.notify_one();
        throw;
    }
}

void PostgresStore::Release(std::unique_ptr<PostgresConnection> connection) {
    // A connection left in a transaction it could not end, or cut off, is not lent again.
    const bool reusable = connection && connection->Reusable();
    // Closed before the mutex is taken, so a slow close does not hold up other threads.
    if (!reusable)
        connection.reset();
    std::lock_guard lock(mutex_);
    if (reusable)
        idle_.push_back(std::move(connection));
    else
        --open_;
    // Signalled in both cases, since a returned connection and a freed place each satisfy the wait
    // in Acquire.
    released_.notify_one();
}

void PostgresStore::Migrate() {
    Lease connection(*this);
    // Destroyed before the Lease, so the rollback is sent while this thread still holds the
    // connection. The same order matters wherever the two are used together.
    Transaction transaction(*connection, Transaction::Kind::Write);
    // Taken first, so that servers starting together set up the schema one after the other.
    connection->Execute(StoreSql::kPostgresLockSchema);
    // These run at each start, before the version is known, so they must accept a schema that
    // already exists.
    for (const std::string_view create : StoreSql::kCreateSchema)
        connection->Execute(create);
    const PostgresResult version = connection->Run(StoreSql::kSelectSchemaVersion);
    if (version.Rows() == 0) {
        connection->Run(StoreSql::kInsertSchemaVersion, {std::int64_t{StoreSql::kSchemaVersion}});
    } else if (version.Integer(0, 0) != StoreSql::kSchemaVersion) {
        // Throwing skips the commit, so whatever the create statements did is rolled back.
        throw Error("its schema version is " + version.Text(0, 0) + ", this program knows " +
                    std::to_string(StoreSql::kSchemaVersion));
    }
    transaction.Commit();
}

std::optional<Store::Pupil> PostgresStore::PupilByUuid(const std::string& uuid) {
    Lease connection(*this);
    return ReadPupil(connection->Run(StoreSql::kSelectPupilByUuid, {uuid}));
}

std::optional<Store::Pupil> PostgresStore::PupilByLogin(const std::string& loginId) {
    Lease connection(*this);
    return ReadPupil(connection->Run(StoreSql::kSelectPupilByLogin, {loginId}));
}

std::optional<Store::Pupil> PostgresStore::PupilByUserNo(std::int64_t userNo) {
    Lease connection(*this);
    return ReadPupil(connection->Run(StoreSql::kSelectPupilByUserNo, {userNo}));
}

std::vector<Store::Pupil> PostgresStore::Pupils() {
    Lease connection(*this);
    const PostgresResult rows = connection->Run(StoreSql::kSelectPupils);
    std::vector<Pupil> pupils;
    // The loop bound keeps the row in range, so the optional is filled whenever it is
    // dereferenced.
    for (int row = 0; row < rows.Rows(); ++row)
        pupils.push_back(*ReadPupil(rows, row));
    return pupils;
}

Store::Pupil PostgresStore::AddPupil(const Pupil& pupil) {
    Lease connection(*this);
    Transaction transaction(*connection, Transaction::Kind::Write);
    // Must come before the count and the next number: without it two adds at once could both find
    // the login free and pick the same number.
    connection->Execute(StoreSql::kPostgresLockPupilNumbers);
    if (connection->Run(StoreSql::kCountPupilsWithUuidOrLogin, {pupil.uuid, pupil.loginId}).Integer(0, 0) !=
        0)
        throw Error("a pupil with the uuid '" + pupil.uuid + "' or the login id '" + pupil.loginId +
                    "' already exists");
    // The caller's userNo is ignored; the returned copy carries the number the database gave.
    Pupil added = pupil;
    added.userNo = connection->Run(StoreSql::kSelectNextUserNo).Integer(0, 0);
    // The flags are stored as 0 or 1, which ReadPupil turns back with != 0.
    connection->Run(StoreSql::kInsertPupil, {added.userNo, added.uuid, added.loginId, added.passwordHash,
                                             std::int64_t{added.guest}, std::int64_t{added.locked}});
    transaction.Commit();
    return added;
}

std::optional<Store::ShutdownPeriod> PostgresStore::Shutdown() {
    Lease connection(*this);
    const PostgresResult rows = connection->Run(StoreSql::kSelectShutdown);
    if (rows.Rows() == 0)
        return std::nullopt;
    return ShutdownPeriod{rows.Text(0, 0), rows.Text(0, 1)};
}

void PostgresStore::SetShutdown(const std::optional<ShutdownPeriod>& period) {
    Lease connection(*this);
    // An empty period deletes the stored one, after which Shutdown answers nullopt.
    if (period)
        connection->Run(StoreSql::kUpsertShutdown, {period->start, period->end});
    else
        connection->Run(StoreSql::kDeleteShutdown);
}

void PostgresStore::AddTimeLog(std::int64_t userNo, const std::string& receivedAt) {
    Lease connection(*this);
    connection->Run(StoreSql::kInsertTimeLog, {userNo, receivedAt});
}

bool PostgresStore::AddStageClear(const StageClear& clear) {
    Lease connection(*this);
    // True when the insert added its one row, false when the statement succeeded without adding
    // any.
    return connection
               ->Run(StoreSql::kInsertStageClear,
                     {clear.userNo, clear.recordId, std::int64_t{clear.grade}, std::int64_t{clear.stage},
                      std::int64_t{clear.level}, clear.receivedAt})
               .Changed() == 1;
}

std::optional<std::string> PostgresStore::Stars(std::int64_t userNo) {
    Lease connection(*this);
    const PostgresResult rows = connection->Run(StoreSql::kSelectStars, {userNo});
    if (rows.Rows() == 0)
        return std::nullopt;
    return rows.Text(0, 0);
}

bool PostgresStore::SaveStars(std::int64_t userNo, const std::string& recordId, const std::string& receivedAt,
                              const std::string& received, const StarMerge& merge) {
    // The upload's record, the merge and the new document form one transaction, so a retry after a
    // failure finds either both rows written or neither.
    Lease connection(*this);
    Transaction transaction(*connection, Transaction::Kind::Write);
    // Held to the end of the transaction, so two uploads for one pupil cannot both merge into the
    // same old document and lose one of the results.
    connection->Run(StoreSql::kPostgresLockPupil, {userNo});
    // A record id already stored ends here: merge is not called and the open transaction rolls
    // back.
    if (connection->Run(StoreSql::kCountStarUpload, {userNo, recordId}).Integer(0, 0) != 0)
        return false;
    const PostgresResult stored = connection->Run(StoreSql::kSelectStars, {userNo});
    // A pupil without stars starts from an empty object. The callback runs with the connection and
    // the lock held, so it should be quick and must not call the store: in a pool of one it would
    // wait forever.
    const std::string merged = merge(stored.Rows() > 0 ? stored.Text(0, 0) : std::string("{}"));
    connection->Run(StoreSql::kUpsertStars, {userNo, merged, receivedAt});
    connection->Run(StoreSql::kInsertStarUpload, {userNo, recordId, receivedAt, received});
    transaction.Commit();
    return true;
}

Store::PupilRecords PostgresStore::Records(std::int64_t userNo) {
    Lease connection(*this);
    // The four selects read one snapshot, so a star upload committed between them cannot appear in
    // one list and be absent from the document.
    Transaction transaction(*connection, Transaction::Kind::Read);
    PupilRecords records;
    const PostgresResult times = connection->Run(StoreSql::kSelectTimeLogs, {userNo});
    for (int row = 0; row < times.Rows(); ++row)
        records.timeLogs.push_back(times.Text(row, 0));
    const PostgresResult clears = connection->Run(StoreSql::kSelectStageClears, {userNo});
    for (int row = 0; row < clears.Rows(); ++row) {
        records.stageClears.push_back(
            StageClear{clears.Integer(row, 0), static_cast<int>(clears.Integer(row, 1)),
                       static_cast<int>(clears.Integer(row, 2)), static_cast<int>(clears.Integer(row, 3)),
                       clears.Text(row, 4), clears.Text(row, 5)});
    }
    const PostgresResult stars = connection->Run(StoreSql::kSelectStars, {userNo});
    if (stars.Rows() > 0)
        records.stars = stars.Text(0, 0);
    const PostgresResult uploads = connection->Run(StoreSql::kSelectStarUploads, {userNo});
    for (int row = 0; row < uploads.Rows(); ++row)
        records.starUploads.push_back(
            StarUpload{uploads.Text(row, 0), uploads.Text(row, 1), uploads.Text(row, 2)});
    transaction.Commit();
    return records;
}

}  // namespace SchoolServer
