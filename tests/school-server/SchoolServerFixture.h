#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/school-server/SchoolHttpServer.h"
#include "apps/school-server/SqliteStore.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/web/HttpClient.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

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

/// The server in this process on a fresh database, on loopback, with three pupils: `kim_`
/// (password "kim-password"), `locked_` (password "locked-password", locked) and `guest_`
/// (password "guest-password", the guest account).
class SchoolServerFixture : public ::testing::Test {
protected:
    static constexpr const char* kToken = "test-control-token";

    SchoolServerFixture();
    ~SchoolServerFixture() override;

    /// Starts the server (again, with other options): plain HTTP unless `options` says otherwise.
    void StartServer(SchoolHttpServer::Options options = {});
    /// Posts to "<server>/api/<path>".
    Reply Post(const std::string& path, const Fields& fields);
    /// Posts to the control endpoint.
    Reply SetFault(const std::string& mode, const std::string& token = kToken);
    Store::PupilRecords RecordsOf(const Store::Pupil& pupil) { return store_->Records(pupil.userNo); }

    Engine::ScopedLogCapture log_;  // each request's line, kept off the test's output
    TempFolder folder_;
    std::unique_ptr<SqliteStore> store_;
    Store::Pupil kim_;
    Store::Pupil locked_;
    Store::Pupil guest_;
    std::unique_ptr<SchoolHttpServer> server_;
    Engine::HttpClient client_;
};

}  // namespace SchoolServer::Testing
