#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "apps/school-server/PostgresResult.h"

struct pg_conn;

namespace SchoolServer {

/// One connection to a PostgreSQL server (libpq). The store's statements are prepared on it the
/// first time each runs, and their parameters ("$n") are sent apart from the statement, so no
/// value ever becomes SQL text. A failing call throws Store::Error with the server's message.
///
/// The connection string may hold a password: no message of this class shows the string, and the
/// password, should libpq or the server ever quote it, is blanked out of every message.
class PostgresConnection {
public:
    /// A parameter's value, as the text PostgreSQL reads it.
    class Parameter {
    public:
        Parameter(std::int64_t value) : text_(std::to_string(value)) {}  // NOLINT: implicit on purpose
        Parameter(const std::string& value) : text_(value) {}            // NOLINT
        const std::string& Text() const { return text_; }

    private:
        std::string text_;
    };

    /// Connects (libpq's key=value connection string or postgresql:// URI); Store::Error when the
    /// string cannot be read or the server cannot be reached.
    explicit PostgresConnection(const std::string& connection);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    /// Runs one of the store's statements with its parameters.
    PostgresResult Run(std::string_view sql, std::initializer_list<Parameter> parameters = {});
    /// Runs a command that takes no parameters (BEGIN, COMMIT, a lock).
    void Execute(std::string_view sql);
    /// Whether another operation can use the connection: still connected and in no transaction.
    bool Reusable() const;

private:
    PostgresResult Check(struct pg_result* result, std::string_view sql) const;
    [[noreturn]] void Fail(const std::string& what, std::string message) const;

    pg_conn* connection_ = nullptr;
    std::string password_;                                   // only to blank it out of messages
    std::unordered_map<std::string, std::string> prepared_;  // statement text -> its name here
};

}  // namespace SchoolServer
