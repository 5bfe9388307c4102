#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestStore.h"
#include "apps/school-server/SchoolHttpServer.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/web/HttpClient.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

/// What a client got back: an answer (status, body, the body as JSON), or no answer at all.
struct Reply {
    bool answered = false;
    int status = 0;
    std::string body;
    nlohmann::ordered_json json;  ///< null unless the body is JSON
    std::string failure;          ///< why no answer came
};

/// Posts `fields` as a form with the engine's HTTP client and waits for the outcome.
Reply PostForm(Engine::HttpClient& client, const std::string& url, const Fields& fields);

/// The server in this process on a fresh database of the given kind, on loopback, with three
/// pupils: `kim_` (password "kim-password"), `locked_` (password "locked-password", locked) and
/// `guest_` (password "guest-password", the guest account). A suite that runs on both stores
/// derives from StoreParameterised too.
class SchoolServerFixture : public ::testing::Test {
protected:
    static constexpr const char* kToken = "test-control-token";

    explicit SchoolServerFixture(StoreKind kind = StoreKind::Sqlite) : database_(kind) {}
    ~SchoolServerFixture() override;
    /// Fails the test, before its body runs, when the database cannot be had.
    void SetUp() override;

    /// Starts the server (again, with other options): plain HTTP unless `options` says otherwise.
    void StartServer(SchoolHttpServer::Options options = {});
    /// Posts to "<server>/api/<path>".
    Reply Post(const std::string& path, const Fields& fields);
    /// Posts to the control endpoint.
    Reply SetFault(const std::string& mode, const std::string& token = kToken);
    Store::PupilRecords RecordsOf(const Store::Pupil& pupil) { return store_->Records(pupil.userNo); }

    Engine::ScopedLogCapture log_;  // each request's line, kept off the test's output
    TestStore database_;
    std::unique_ptr<Store> store_;
    Store::Pupil kim_;
    Store::Pupil locked_;
    Store::Pupil guest_;
    std::unique_ptr<SchoolHttpServer> server_;
    Engine::HttpClient client_;
};

/// The store kind of a suite run on both stores (INSTANTIATE_TEST_SUITE_P with kBothStores).
using StoreParameterised = ::testing::WithParamInterface<StoreKind>;
inline const auto kBothStores = ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres);

}  // namespace SchoolServer::Testing
