#pragma once

#include <string>

namespace SchoolServer::Testing {

/// The PostgreSQL server of the tests: the one the ctest fixture started for the whole run (its
/// state folder in SCHOOL_SERVER_TEST_POSTGRES), or else, for a test program run by hand, one
/// that this program starts at its first use and stops at its exit. scripts/scratch-postgres.sh
/// starts either, in a temporary folder, on a Unix socket only.
class PostgresTestServer {
public:
    static PostgresTestServer& Get();

    /// Why there is no server to use (PostgreSQL not installed, the fixture failed); empty when
    /// there is one.
    const std::string& Problem() const { return problem_; }
    /// libpq's connection string of the server's administrator, to its "postgres" database.
    const std::string& AdminConnection() const { return admin_; }

    /// A new empty database of a random name; its connection string.
    std::string CreateDatabase();
    /// Drops the database of a connection string CreateDatabase gave, connections and all.
    void DropDatabase(const std::string& connection);
    /// Runs one statement as the administrator on the database of `connection`; false, with the
    /// server's message in `error`, when it fails.
    bool Execute(const std::string& connection, const std::string& sql, std::string* error = nullptr);

    ~PostgresTestServer();
    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

private:
    PostgresTestServer();

    std::string problem_;
    std::string admin_;
    std::string ownState_;  // the state folder of a server this program started itself
};

}  // namespace SchoolServer::Testing
