#pragma once

#include <array>
#include <string_view>

namespace SchoolServer {

/// The schema and every statement of the store, written once in SQL that SQLite and PostgreSQL
/// both take: standard types, "$n" parameters (SQLite reads them as named parameters, which the
/// SQLite store binds by name), ON CONFLICT for the idempotent inserts, no automatic keys (the
/// user number is taken inside the inserting transaction) and times as ISO-8601 text made by the
/// program. A store adds only what is its own (SQLite's pragmas, how it begins a transaction, the
/// locks below).
struct StoreSql {
    /// Raised with every change of the tables below; a store refuses a database whose version it
    /// does not know, instead of writing rows that an older or newer program reads wrong.
    static constexpr int kSchemaVersion = 1;

    static constexpr std::array<std::string_view, 8> kCreateSchema = {
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
        "CREATE TABLE IF NOT EXISTS pupils ("
        " user_no BIGINT PRIMARY KEY,"
        " uuid VARCHAR(64) NOT NULL UNIQUE,"
        " login_id VARCHAR(256) NOT NULL UNIQUE,"
        " password_hash VARCHAR(256) NOT NULL,"
        " is_guest INTEGER NOT NULL DEFAULT 0,"
        " is_locked INTEGER NOT NULL DEFAULT 0)",
        // One row at the most: the period every pupil shares.
        "CREATE TABLE IF NOT EXISTS shutdown_period ("
        " id INTEGER PRIMARY KEY CHECK (id = 1),"
        " start_time CHAR(5) NOT NULL,"
        " end_time CHAR(5) NOT NULL)",
        "CREATE TABLE IF NOT EXISTS time_logs ("
        " user_no BIGINT NOT NULL REFERENCES pupils (user_no),"
        " received_at VARCHAR(32) NOT NULL)",
        "CREATE INDEX IF NOT EXISTS time_logs_by_pupil ON time_logs (user_no, received_at)",
        "CREATE TABLE IF NOT EXISTS stage_clears ("
        " user_no BIGINT NOT NULL REFERENCES pupils (user_no),"
        " record_id CHAR(32) NOT NULL,"
        " grade INTEGER NOT NULL,"
        " stage INTEGER NOT NULL,"
        " level INTEGER NOT NULL,"
        " received_at VARCHAR(32) NOT NULL,"
        " PRIMARY KEY (user_no, record_id))",
        "CREATE TABLE IF NOT EXISTS star_documents ("
        " user_no BIGINT PRIMARY KEY REFERENCES pupils (user_no),"
        " content TEXT NOT NULL,"
        " updated_at VARCHAR(32) NOT NULL)",
        "CREATE TABLE IF NOT EXISTS star_uploads ("
        " user_no BIGINT NOT NULL REFERENCES pupils (user_no),"
        " record_id CHAR(32) NOT NULL,"
        " received_at VARCHAR(32) NOT NULL,"
        " content TEXT NOT NULL,"
        " PRIMARY KEY (user_no, record_id))",
    };

    // How a transaction that reads and then writes keeps other writers out: the one place where
    // the two databases need statements of their own. SQLite takes the whole file's write lock as
    // the transaction begins. PostgreSQL has no such begin; each such transaction takes, first,
    // the lock of what it is about to read: the schema (an advisory lock of this program's own
    // number, as two programs starting at once would both create the tables), the pupils' numbers
    // (a table lock that lets readers and the other tables' writers through) or one pupil's stars
    // (the pupil's row; NO KEY UPDATE, so the time logs' foreign-key checks are not held up).
    static constexpr std::string_view kSqliteBeginWrite = "BEGIN IMMEDIATE";
    static constexpr std::string_view kPostgresLockSchema = "SELECT pg_advisory_xact_lock(5617001)";
    static constexpr std::string_view kPostgresLockPupilNumbers =
        "LOCK TABLE pupils IN SHARE ROW EXCLUSIVE MODE";
    static constexpr std::string_view kPostgresLockPupil =
        "SELECT user_no FROM pupils WHERE user_no = $1 FOR NO KEY UPDATE";

    static constexpr std::string_view kSelectSchemaVersion = "SELECT version FROM schema_version";
    static constexpr std::string_view kInsertSchemaVersion =
        "INSERT INTO schema_version (version) VALUES ($1)";

    static constexpr std::string_view kSelectPupilByUuid =
        "SELECT user_no, uuid, login_id, password_hash, is_guest, is_locked FROM pupils WHERE uuid = $1";
    static constexpr std::string_view kSelectPupilByLogin =
        "SELECT user_no, uuid, login_id, password_hash, is_guest, is_locked FROM pupils WHERE login_id = $1";
    static constexpr std::string_view kSelectPupilByUserNo =
        "SELECT user_no, uuid, login_id, password_hash, is_guest, is_locked FROM pupils WHERE user_no = $1";
    static constexpr std::string_view kSelectPupils =
        "SELECT user_no, uuid, login_id, password_hash, is_guest, is_locked FROM pupils ORDER BY user_no";
    static constexpr std::string_view kCountPupilsWithUuidOrLogin =
        "SELECT COUNT(*) FROM pupils WHERE uuid = $1 OR login_id = $2";
    static constexpr std::string_view kSelectNextUserNo = "SELECT COALESCE(MAX(user_no), 0) + 1 FROM pupils";
    static constexpr std::string_view kInsertPupil =
        "INSERT INTO pupils (user_no, uuid, login_id, password_hash, is_guest, is_locked)"
        " VALUES ($1, $2, $3, $4, $5, $6)";

    static constexpr std::string_view kSelectShutdown =
        "SELECT start_time, end_time FROM shutdown_period WHERE id = 1";
    static constexpr std::string_view kUpsertShutdown =
        "INSERT INTO shutdown_period (id, start_time, end_time) VALUES (1, $1, $2)"
        " ON CONFLICT (id) DO UPDATE SET start_time = excluded.start_time, end_time = excluded.end_time";
    static constexpr std::string_view kDeleteShutdown = "DELETE FROM shutdown_period";

    static constexpr std::string_view kInsertTimeLog =
        "INSERT INTO time_logs (user_no, received_at) VALUES ($1, $2)";
    static constexpr std::string_view kSelectTimeLogs =
        "SELECT received_at FROM time_logs WHERE user_no = $1 ORDER BY received_at";

    static constexpr std::string_view kInsertStageClear =
        "INSERT INTO stage_clears (user_no, record_id, grade, stage, level, received_at)"
        " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (user_no, record_id) DO NOTHING";
    static constexpr std::string_view kSelectStageClears =
        "SELECT user_no, grade, stage, level, record_id, received_at FROM stage_clears WHERE user_no = $1"
        " ORDER BY received_at, record_id";

    static constexpr std::string_view kCountStarUpload =
        "SELECT COUNT(*) FROM star_uploads WHERE user_no = $1 AND record_id = $2";
    static constexpr std::string_view kInsertStarUpload =
        "INSERT INTO star_uploads (user_no, record_id, received_at, content) VALUES ($1, $2, $3, $4)";
    static constexpr std::string_view kSelectStars = "SELECT content FROM star_documents WHERE user_no = $1";
    static constexpr std::string_view kUpsertStars =
        "INSERT INTO star_documents (user_no, content, updated_at) VALUES ($1, $2, $3)"
        " ON CONFLICT (user_no) DO UPDATE SET content = excluded.content, updated_at = excluded.updated_at";
    static constexpr std::string_view kSelectStarUploads =
        "SELECT record_id, received_at, content FROM star_uploads WHERE user_no = $1"
        " ORDER BY received_at, record_id";
};

}  // namespace SchoolServer
