#pragma once

#include <cstdint>
#include <string>

struct pg_result;

namespace SchoolServer {

/// The result of one PostgreSQL statement that succeeded, freed with this object. Values are read
/// as text (the statements are sent and answered in libpq's text format).
class PostgresResult {
public:
    explicit PostgresResult(pg_result* result) : result_(result) {}
    ~PostgresResult();
    PostgresResult(PostgresResult&& other) noexcept;
    PostgresResult& operator=(PostgresResult&&) = delete;
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;

    int Rows() const;
    /// The rows an INSERT, UPDATE or DELETE changed.
    int Changed() const;
    /// "" for NULL.
    std::string Text(int row, int column) const;
    /// Store::Error when the value is not a whole number.
    std::int64_t Integer(int row, int column) const;

private:
    pg_result* result_;
};

}  // namespace SchoolServer
