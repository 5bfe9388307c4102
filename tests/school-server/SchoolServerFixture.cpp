/*
 * Runs the server inside the test process and turns each HTTP exchange with it into a Reply. SetUp
 * opens the store, adds the three pupils and starts a server on that store; Post and SetFault then
 * send their forms through PostForm. The order matters: the store must be there before a server is
 * built on it, and the server goes first at the end.
 */
#include "SchoolServerFixture.h"

#include <chrono>

#include "apps/school-server/PasswordHash.h"
#include "platform/web/HttpContent.h"
#include "platform/web/HttpRequestError.h"

namespace SchoolServer::Testing {

using namespace std::chrono_literals;

Reply PostForm(Engine::HttpClient& client, const std::string& url, const Fields& fields) {
    Reply reply;
    Engine::Task<Engine::HttpResponse> sent =
        client.PostAsync(url, Engine::HttpContent::FormUrlEncoded(fields));
    // Both waits are bounded, so a server that hangs gives a Reply with a failure text, not a hung
    // test.
    if (!sent.WaitFor(10s)) {
        reply.failure = "no outcome in time";
        return reply;
    }
    try {
        const Engine::HttpResponse response = sent.Result();
        Engine::Task<std::string> body = response.ReadAsStringAsync();
        if (!body.WaitFor(10s)) {
            reply.failure = "no body in time";
            return reply;
        }
        reply.body = body.Result();
        reply.status = response.StatusCode();
        reply.answered = true;
        // With exceptions off, a body that is not JSON parses to a discarded value; the reply
        // still counts as answered.
        reply.json = nlohmann::ordered_json::parse(reply.body, nullptr, false);
        if (reply.json.is_discarded())
            reply.json = nullptr;
    } catch (const Engine::HttpRequestError& error) {
        reply.failure = error.what();
    }
    return reply;
}

namespace {

Store::Pupil MakePupil(const std::string& login, const std::string& uuid, bool guest, bool locked) {
    Store::Pupil pupil;
    pupil.loginId = login;
    pupil.uuid = uuid;
    // Few iterations: the hash is the real kind, only cheaper to make and check in every test.
    pupil.passwordHash = PasswordHash::Make(login + "-password", 1000);
    pupil.guest = guest;
    pupil.locked = locked;
    return pupil;
}

}  // namespace

void SchoolServerFixture::SetUp() {
    // GTEST_FAIL returns from SetUp here, with store_ still null and no server started.
    if (!database_.Problem().empty())
        GTEST_FAIL() << database_.Problem();
    store_ = database_.Open();
    kim_ = store_->AddPupil(MakePupil("kim", "0f6a3c1e-kim", false, false));
    locked_ = store_->AddPupil(MakePupil("locked", "5d0b77aa-locked", false, true));
    guest_ = store_->AddPupil(MakePupil("guest", "9c2e11f0-guest", true, false));
    client_.SetTimeout(10s);
    StartServer();
}

SchoolServerFixture::~SchoolServerFixture() {
    // Left to member order, client_ would go before server_; the reset ends the server while
    // everything else still stands.
    server_.reset();
}

void SchoolServerFixture::StartServer(SchoolHttpServer::Options options) {
    // The old server is gone before the next one is built on the same store.
    server_.reset();
    if (options.controlToken.empty())
        options.controlToken = kToken;
    server_ = std::make_unique<SchoolHttpServer>(*store_, options);
    ASSERT_TRUE(server_->Start());
}

Reply SchoolServerFixture::Post(const std::string& path, const Fields& fields) {
    return PostForm(client_, server_->Url() + "/api/" + path, fields);
}

Reply SchoolServerFixture::SetFault(const std::string& mode, const std::string& token) {
    return PostForm(client_, server_->Url() + "/control/faults", {{"mode", mode}, {"token", token}});
}

}  // namespace SchoolServer::Testing
