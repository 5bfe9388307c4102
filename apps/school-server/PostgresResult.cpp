/*
 * Owns one libpq result, clears it when the owner goes, and reads its text cells as strings or
 * whole numbers.
 */
#include "apps/school-server/PostgresResult.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include <libpq-fe.h>

#include "apps/school-server/Store.h"

namespace SchoolServer {

PostgresResult::~PostgresResult() {
    PQclear(result_);
}

// The source is left with null, which PQclear ignores, so the result is freed once.
PostgresResult::PostgresResult(PostgresResult&& other) noexcept
    : result_(std::exchange(other.result_, nullptr)) {}

int PostgresResult::Rows() const {
    return PQntuples(result_);
}

int PostgresResult::Changed() const {
    // PQcmdTuples gives an empty string for a statement that counts no rows, read here as 0.
    const char* changed = PQcmdTuples(result_);
    return changed && *changed ? std::atoi(changed) : 0;
}

std::string PostgresResult::Text(int row, int column) const {
    if (PQgetisnull(result_, row, column))
        return {};
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::int64_t PostgresResult::Integer(int row, int column) const {
    const char* text = PQgetvalue(result_, row, column);
    const char* end = text + PQgetlength(result_, row, column);
    std::int64_t value = 0;
    // The whole cell must be the number: "12a" stops at the "a" and throws, and so does NULL,
    // whose length is 0.
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end)
        throw Store::Error("PostgreSQL: column " + std::to_string(column) + " is not a whole number");
    return value;
}

}  // namespace SchoolServer
