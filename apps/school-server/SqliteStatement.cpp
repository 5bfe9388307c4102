/*
 * Carries one statement through its life: the constructor compiles the SQL, Bind fills the
 * parameters, Step or Run executes it, and Integer and Text read the row Step last reached.
 * Binding comes before the first Step, since SQLite refuses it on a running statement and nothing
 * here resets one.
 */
#include "apps/school-server/SqliteStatement.h"

#include <sqlite3.h>

#include "apps/school-server/Store.h"

namespace SchoolServer {

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
        Fail("cannot prepare '" + std::string(sql) + "'");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

int SqliteStatement::Index(int number) const {
    const std::string name = "$" + std::to_string(number);
    // The position can differ from the number in the name: if the SQL mentions $2 before $1, then
    // $2 has index 1.
    const int index = sqlite3_bind_parameter_index(statement_, name.c_str());
    if (index == 0)
        throw Store::Error("SQLite: the statement has no parameter " + name);
    return index;
}

SqliteStatement& SqliteStatement::Bind(int number, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, Index(number), value) != SQLITE_OK)
        Fail("cannot bind $" + std::to_string(number));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int number, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, so `value` may be a temporary that is gone
    // before Step.
    if (sqlite3_bind_text(statement_, Index(number), value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        Fail("cannot bind $" + std::to_string(number));
    return *this;
}

bool SqliteStatement::Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    Fail("a statement failed");
}

int SqliteStatement::Run() {
    while (Step()) {
    }
    return sqlite3_changes(db_);
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before its byte count because this call may convert the column; SQL NULL
    // becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!text)
        return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

void SqliteStatement::Fail(const std::string& what) const {
    throw Store::Error("SQLite: " + what + ": " + sqlite3_errmsg(db_));
}

}  // namespace SchoolServer
