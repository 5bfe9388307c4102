/*
 * Picks the PostgreSQL server the tests talk to, and makes and drops throwaway databases on it.
 * The constructor settles which server that is and reads the administrator's connection string
 * from the conninfo file in the server's state folder. CreateDatabase and DropDatabase run their
 * SQL through Execute over that string, and Execute opens and closes a connection for each call.
 * The string CreateDatabase returns is also the handle for DropDatabase, which reads the
 * database's name back from its end.
 */
#include "PostgresTestServer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include <libpq-fe.h>
#include <unistd.h>

namespace SchoolServer::Testing {

namespace {

std::string ReadLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

/// The database name at the end of a connection string CreateDatabase made.
std::string DatabaseOf(const std::string& connection) {
    // Searches from the right because the administrator's string may name a database too: "host=/x
    // dbname=postgres dbname=school_test_1_2" gives school_test_1_2. The 8 is the length of "
    // dbname=" with its leading space.
    const std::size_t at = connection.rfind(" dbname=");
    return at == std::string::npos ? std::string() : connection.substr(at + 8);
}

}  // namespace

PostgresTestServer& PostgresTestServer::Get() {
    static PostgresTestServer server;
    return server;
}

PostgresTestServer::PostgresTestServer() {
    std::filesystem::path state;
    if (const char* given = std::getenv("SCHOOL_SERVER_TEST_POSTGRES"); given && *given) {
        state = given;
        admin_ = ReadLine(state / "conninfo");
        if (admin_.empty()) {
            problem_ =
                "the PostgreSQL test server is not running: the ctest fixture " +
                std::string("school_server.postgres_start failed or did not run (its output says why)");
        }
        // ownState_ stays empty here, so the destructor leaves the fixture's server running.
        return;
    }
    std::random_device random;
    state =
        std::filesystem::temp_directory_path() /
        ("pennyroad-school-server-postgres-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    const std::string command =
        std::string(PENNYROAD_SCRATCH_POSTGRES) + " start '" + state.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        problem_ = "cannot start a PostgreSQL server for the tests (" +
                   std::string(PENNYROAD_SCRATCH_POSTGRES) + " failed; its message is above)";
        std::filesystem::remove_all(state);
        return;
    }
    ownState_ = state.string();
    admin_ = ReadLine(state / "conninfo");
}

PostgresTestServer::~PostgresTestServer() {
    if (ownState_.empty())
        return;
    const std::string command = std::string(PENNYROAD_SCRATCH_POSTGRES) + " stop '" + ownState_ + "'";
    // The folder goes only after a successful stop, so a server that is still running keeps its
    // files.
    if (std::system(command.c_str()) == 0)
        std::filesystem::remove_all(ownState_);
}

bool PostgresTestServer::Execute(const std::string& connection, const std::string& sql, std::string* error) {
    PGconn* admin = PQconnectdb(connection.c_str());
    bool ok = PQstatus(admin) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(admin, sql.c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
    }
    // The message belongs to the connection, so it is copied before PQfinish frees it. PQfinish is
    // due even when connecting failed.
    if (!ok && error)
        *error = PQerrorMessage(admin);
    PQfinish(admin);
    return ok;
}

std::string PostgresTestServer::CreateDatabase() {
    std::random_device random;
    const std::string name = "school_test_" + std::to_string(random()) + "_" + std::to_string(random());
    std::string error;
    if (!Execute(admin_, "CREATE DATABASE " + name, &error))
        throw std::runtime_error("cannot create a test database: " + error);
    // The administrator's string with the database's name last (libpq takes the last value).
    return admin_ + " dbname=" + name;
}

void PostgresTestServer::DropDatabase(const std::string& connection) {
    const std::string name = DatabaseOf(connection);
    // Sent over admin_ because PostgreSQL does not let a session drop the database it is connected
    // to.
    if (!name.empty())
        Execute(admin_, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

}  // namespace SchoolServer::Testing
