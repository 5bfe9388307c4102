#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "apps/school-server/Store.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {

/// A folder of its own under the system's temp folder, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// The two stores the server runs on; the store and endpoint tests run on each.
enum class StoreKind { Sqlite, Postgres };

/// For gtest's messages: "Sqlite" or "Postgres".
void PrintTo(StoreKind kind, std::ostream* out);

/// "Sqlite" or "Postgres", the last part of a parameterised test's name (the ctest fixture that
/// starts PostgreSQL is given to the tests whose name holds "Postgres").
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info);

/// A new, empty database of one kind for one test: a SQLite file in a temporary folder, or a
/// database of its own on the tests' PostgreSQL server, dropped at the end.
class TestStore {
public:
    explicit TestStore(StoreKind kind);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    /// Why the database cannot be had (PostgreSQL missing); empty when it can. A test fails with
    /// it: a store that cannot be tested is not a pass.
    const std::string& Problem() const { return problem_; }
    StoreKind Kind() const { return kind_; }
    /// Opens the store on the database (again, after an earlier one closed).
    std::unique_ptr<Store> Open() const;
    /// The server program's options for the database: --db FILE or --postgres CONNECTION.
    std::vector<std::string> ProgramOptions() const;
    /// The PostgreSQL connection string; empty for SQLite.
    const std::string& Connection() const { return connection_; }
    /// A folder of the test's own, removed at the end.
    const std::filesystem::path& Folder() const { return folder_.path(); }

private:
    StoreKind kind_;
    TempFolder folder_;
    std::string connection_;
    std::string problem_;
};

}  // namespace SchoolServer::Testing
