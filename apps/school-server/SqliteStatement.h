#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace SchoolServer {

/// One prepared SQLite statement, finalized with this object. Parameters are bound by their
/// "$n" names (the store's statements are written with those), so no value ever becomes SQL
/// text. A failing call throws Store::Error with SQLite's message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& Bind(int number, std::int64_t value);
    SqliteStatement& Bind(int number, const std::string& value);

    /// Runs the statement to its next row: true while there is one.
    bool Step();
    /// Runs a statement that gives no rows; the number of rows it changed.
    int Run();

    std::int64_t Integer(int column) const;
    std::string Text(int column) const;

private:
    int Index(int number) const;
    [[noreturn]] void Fail(const std::string& what) const;

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace SchoolServer
