/*
 * Gives each test a database of its own and removes it afterwards. The constructor only makes
 * room, a temporary folder or a new PostgreSQL database; Open then creates or reopens the store
 * there, as often as a test asks.
 */
#include "TestStore.h"

#include <random>
#include <sstream>

#include "PostgresTestServer.h"
#include "apps/school-server/PostgresStore.h"
#include "apps/school-server/SqliteStore.h"

namespace SchoolServer::Testing {

TempFolder::TempFolder() {
    std::random_device random;
    // The random number keeps test programs running at the same time out of each other's folders.
    path_ = std::filesystem::temp_directory_path() / ("pennyroad-school-server-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form does not throw on a file that cannot be removed; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ignored);
}

void PrintTo(StoreKind kind, std::ostream* out) {
    *out << (kind == StoreKind::Sqlite ? "Sqlite" : "Postgres");
}

std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
}

TestStore::TestStore(StoreKind kind) : kind_(kind) {
    if (kind_ == StoreKind::Postgres) {
        PostgresTestServer& server = PostgresTestServer::Get();
        problem_ = server.Problem();
        if (problem_.empty()) {
            try {
                connection_ = server.CreateDatabase();
            } catch (const std::exception& error) {
                // Kept as text, so the fixture can report it as a failed test.
                problem_ = error.what();
            }
        }
    }
}

TestStore::~TestStore() {
    // Empty for SQLite and when no database was made, so there is nothing to drop.
    if (!connection_.empty())
        PostgresTestServer::Get().DropDatabase(connection_);
}

std::unique_ptr<Store> TestStore::Open() const {
    if (kind_ == StoreKind::Postgres)
        return PostgresStore::Open(connection_, 4);
    return SqliteStore::Open(folder_.path() / "school.db");
}

std::vector<std::string> TestStore::ProgramOptions() const {
    if (kind_ == StoreKind::Postgres)
        return {"--postgres", connection_};
    return {"--db", (folder_.path() / "school.db").string()};
}

}  // namespace SchoolServer::Testing
