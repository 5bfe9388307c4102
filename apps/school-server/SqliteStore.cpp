/*
 * Runs each store operation as StoreSql statements on one shared connection. A public operation
 * takes the mutex, opens a Transaction when several statements must hold together, and otherwise
 * relies on SQLite committing a single statement by itself. Open sets up the connection and runs
 * Migrate before a caller gets the store. The mutex is not recursive, so one operation must not
 * call another.
 */
#include "apps/school-server/SqliteStore.h"

#include <sqlite3.h>

#include "apps/school-server/SqliteStatement.h"
#include "apps/school-server/StoreSql.h"
#include "platform/log/LogConsole.h"

namespace SchoolServer {

namespace {

// Steps the query itself, so Pupils can call it repeatedly on one statement until it gives none.
// The four pupil queries must select the same six columns in this order.
std::optional<Store::Pupil> ReadPupil(SqliteStatement& query) {
    if (!query.Step())
        return std::nullopt;
    Store::Pupil pupil;
    pupil.userNo = query.Integer(0);
    pupil.uuid = query.Text(1);
    pupil.loginId = query.Text(2);
    pupil.passwordHash = query.Text(3);
    pupil.guest = query.Integer(4) != 0;
    pupil.locked = query.Integer(5) != 0;
    return pupil;
}

}  // namespace

/// A transaction, rolled back unless committed. One that writes begins IMMEDIATE, taking the
/// write lock at once, so a read-then-write transaction never finds another process's writer in
/// its way half-way (which SQLite answers with a busy error no wait can cure). One that only reads
/// sees one snapshot of the file and takes no lock from writers.
class SqliteStore::Transaction {
public:
    enum class Kind { Read, Write };
    Transaction(SqliteStore& store, Kind kind) : store_(store) {
        // Execute takes a C string, so the text behind kSqliteBeginWrite must end in a NUL. Plain
        // BEGIN takes no lock until the first statement reads.
        store_.Execute(kind == Kind::Write ? StoreSql::kSqliteBeginWrite.data() : "BEGIN");
    }
    ~Transaction() {
        // Calls sqlite3_exec directly and ignores the result, because Execute would throw from a
        // destructor. Operations declare the transaction after the lock and before their
        // statements, so on leaving, the statements are finalized first, then this runs, with the
        // mutex still held.
        if (!committed_)
            sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        store_.Execute("COMMIT");
        // Set only after COMMIT succeeds: if it throws, the destructor still rolls back, and the
        // connection is not left inside a transaction.
        committed_ = true;
    }

private:
    SqliteStore& store_;
    bool committed_ = false;
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ alone keeps two threads
    // from using it at once.
    const int opened = sqlite3_open_v2(
        file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; the text is copied first because it belongs to the handle.
        const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
        sqlite3_close(db);
        throw Error("cannot open the database '" + file.string() + "': " + message);
    }
    // From here the store owns the handle, so an error thrown below closes it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    try {
        // Another process holding the file (a developer command while the server runs) is
        // waited for rather than failing the request at once.
        sqlite3_busy_timeout(db, 5000);
        if (!store->UsesWriteAheadLog()) {
            Engine::LogConsole::Warning("school server: the database '" + file.string() +
                                        "' cannot keep a write-ahead log here; readers wait for its writes");
        }
        // With a write-ahead log, NORMAL skips the sync at each commit: a power cut may lose the
        // latest commits but does not corrupt the file.
        store->Execute("PRAGMA synchronous = NORMAL");
        // SQLite keeps this setting per connection and ignores a change inside a transaction, so
        // it must come before Migrate begins one.
        store->Execute("PRAGMA foreign_keys = ON");
        store->Migrate();
    } catch (const Error& error) {
        // Puts the file's name in front; the version message from Migrate starts with "its" and
        // reads properly only after it.
        throw Error("cannot use the database '" + file.string() + "': " + error.what());
    }
    return store;
}

SqliteStore::~SqliteStore() {
    sqlite3_close(db_);
}

void SqliteStore::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        throw Error("SQLite: '" + std::string(sql) + "' failed: " + text);
    }
}

bool SqliteStore::UsesWriteAheadLog() {
    SqliteStatement journal(db_, "PRAGMA journal_mode = WAL");
    return journal.Step() && journal.Text(0) == "wal";
}

void SqliteStore::Migrate() {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this, Transaction::Kind::Write);
    // Runs at every open, before the version is known, so these statements must accept a file that
    // already has the tables. If the version check then throws, the rollback undoes whatever they
    // created.
    for (const std::string_view create : StoreSql::kCreateSchema)
        SqliteStatement(db_, create).Run();
    SqliteStatement version(db_, StoreSql::kSelectSchemaVersion);
    if (!version.Step()) {
        SqliteStatement(db_, StoreSql::kInsertSchemaVersion)
            .Bind(1, std::int64_t{StoreSql::kSchemaVersion})
            .Run();
    } else if (version.Integer(0) != StoreSql::kSchemaVersion) {
        throw Error("its schema version is " + std::to_string(version.Integer(0)) + ", this program knows " +
                    std::to_string(StoreSql::kSchemaVersion));
    }
    transaction.Commit();
}

std::optional<Store::Pupil> SqliteStore::PupilByUuid(const std::string& uuid) {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, StoreSql::kSelectPupilByUuid);
    query.Bind(1, uuid);
    return ReadPupil(query);
}

std::optional<Store::Pupil> SqliteStore::PupilByLogin(const std::string& loginId) {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, StoreSql::kSelectPupilByLogin);
    query.Bind(1, loginId);
    return ReadPupil(query);
}

std::optional<Store::Pupil> SqliteStore::PupilByUserNo(std::int64_t userNo) {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, StoreSql::kSelectPupilByUserNo);
    query.Bind(1, userNo);
    return ReadPupil(query);
}

std::vector<Store::Pupil> SqliteStore::Pupils() {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, StoreSql::kSelectPupils);
    std::vector<Pupil> pupils;
    while (std::optional<Pupil> pupil = ReadPupil(query))
        pupils.push_back(std::move(*pupil));
    return pupils;
}

Store::Pupil SqliteStore::AddPupil(const Pupil& pupil) {
    std::lock_guard lock(mutex_);
    // The write lock covers the check, the choice of number and the insert, so another process
    // cannot take the same login or number in between.
    Transaction transaction(*this, Transaction::Kind::Write);
    SqliteStatement taken(db_, StoreSql::kCountPupilsWithUuidOrLogin);
    taken.Bind(1, pupil.uuid).Bind(2, pupil.loginId).Step();
    if (taken.Integer(0) != 0)
        throw Error("a pupil with the uuid '" + pupil.uuid + "' or the login id '" + pupil.loginId +
                    "' already exists");
    SqliteStatement next(db_, StoreSql::kSelectNextUserNo);
    next.Step();
    Pupil added = pupil;
    // Whatever userNo the caller passed is overwritten; the returned copy carries the real one.
    added.userNo = next.Integer(0);
    SqliteStatement(db_, StoreSql::kInsertPupil)
        .Bind(1, added.userNo)
        .Bind(2, added.uuid)
        .Bind(3, added.loginId)
        .Bind(4, added.passwordHash)
        .Bind(5, std::int64_t{added.guest})
        .Bind(6, std::int64_t{added.locked})
        .Run();
    transaction.Commit();
    return added;
}

std::optional<Store::ShutdownPeriod> SqliteStore::Shutdown() {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, StoreSql::kSelectShutdown);
    if (!query.Step())
        return std::nullopt;
    return ShutdownPeriod{query.Text(0), query.Text(1)};
}

void SqliteStore::SetShutdown(const std::optional<ShutdownPeriod>& period) {
    std::lock_guard lock(mutex_);
    if (period)
        SqliteStatement(db_, StoreSql::kUpsertShutdown).Bind(1, period->start).Bind(2, period->end).Run();
    else
        SqliteStatement(db_, StoreSql::kDeleteShutdown).Run();
}

void SqliteStore::AddTimeLog(std::int64_t userNo, const std::string& receivedAt) {
    std::lock_guard lock(mutex_);
    SqliteStatement(db_, StoreSql::kInsertTimeLog).Bind(1, userNo).Bind(2, receivedAt).Run();
}

bool SqliteStore::AddStageClear(const StageClear& clear) {
    std::lock_guard lock(mutex_);
    // One changed row means a new clear, zero a repeated one. This needs kInsertStageClear to skip
    // a duplicate quietly: a constraint error would make Run throw instead.
    return SqliteStatement(db_, StoreSql::kInsertStageClear)
               .Bind(1, clear.userNo)
               .Bind(2, clear.recordId)
               .Bind(3, std::int64_t{clear.grade})
               .Bind(4, std::int64_t{clear.stage})
               .Bind(5, std::int64_t{clear.level})
               .Bind(6, clear.receivedAt)
               .Run() == 1;
}

std::optional<std::string> SqliteStore::Stars(std::int64_t userNo) {
    std::lock_guard lock(mutex_);
    SqliteStatement query(db_, StoreSql::kSelectStars);
    query.Bind(1, userNo);
    if (!query.Step())
        return std::nullopt;
    return query.Text(0);
}

bool SqliteStore::SaveStars(std::int64_t userNo, const std::string& recordId, const std::string& receivedAt,
                            const std::string& received, const StarMerge& merge) {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this, Transaction::Kind::Write);
    SqliteStatement logged(db_, StoreSql::kCountStarUpload);
    logged.Bind(1, userNo).Bind(2, recordId).Step();
    // Returning without Commit rolls back; nothing has been written yet, so this only releases the
    // write lock.
    if (logged.Integer(0) != 0)
        return false;
    SqliteStatement stored(db_, StoreSql::kSelectStars);
    stored.Bind(1, userNo);
    // The callback runs with the mutex and the write lock held, so it must not call this store and
    // should be quick. If it throws, neither the document nor the log entry is stored.
    const std::string merged = merge(stored.Step() ? stored.Text(0) : std::string("{}"));
    SqliteStatement(db_, StoreSql::kUpsertStars).Bind(1, userNo).Bind(2, merged).Bind(3, receivedAt).Run();
    SqliteStatement(db_, StoreSql::kInsertStarUpload)
        .Bind(1, userNo)
        .Bind(2, recordId)
        .Bind(3, receivedAt)
        .Bind(4, received)
        .Run();
    transaction.Commit();
    return true;
}

Store::PupilRecords SqliteStore::Records(std::int64_t userNo) {
    std::lock_guard lock(mutex_);
    // One transaction, so the four lists are of the same moment while the server keeps writing.
    Transaction transaction(*this, Transaction::Kind::Read);
    PupilRecords records;
    SqliteStatement times(db_, StoreSql::kSelectTimeLogs);
    times.Bind(1, userNo);
    while (times.Step())
        records.timeLogs.push_back(times.Text(0));
    SqliteStatement clears(db_, StoreSql::kSelectStageClears);
    clears.Bind(1, userNo);
    while (clears.Step()) {
        // The query's column order is that of the StageClear fields, with the record id fifth,
        // unlike the insert in AddStageClear, which binds it second.
        records.stageClears.push_back(StageClear{
            clears.Integer(0), static_cast<int>(clears.Integer(1)), static_cast<int>(clears.Integer(2)),
            static_cast<int>(clears.Integer(3)), clears.Text(4), clears.Text(5)});
    }
    SqliteStatement stars(db_, StoreSql::kSelectStars);
    stars.Bind(1, userNo);
    if (stars.Step())
        records.stars = stars.Text(0);
    SqliteStatement uploads(db_, StoreSql::kSelectStarUploads);
    uploads.Bind(1, userNo);
    while (uploads.Step())
        records.starUploads.push_back(StarUpload{uploads.Text(0), uploads.Text(1), uploads.Text(2)});
    transaction.Commit();
    return records;
}

}  // namespace SchoolServer
