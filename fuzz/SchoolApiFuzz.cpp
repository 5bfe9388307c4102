// The school server's requests come from outside. The first byte picks the endpoint (and the
// content type), the rest is the form body, answered by the endpoints from a store that holds one
// pupil. Every answer must be 200 with a "code", or 400 with the error body; never 500, never a
// crash; and the pupil's star document must stay a JSON object whatever was uploaded over it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/SchoolApi.h"
#include "apps/school-server/SqliteStore.h"
#include "apps/school-server/StarDocument.h"
#include "platform/log/LogConsole.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "SchoolApiFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

struct World {
    std::filesystem::path folder;
    std::unique_ptr<SchoolServer::SqliteStore> store;
    std::int64_t userNo = 0;
    World() {
        folder = std::filesystem::temp_directory_path() /
                 ("pennyroad-school-api-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        store = SchoolServer::SqliteStore::Open(folder / "school.db");
        SchoolServer::Store::Pupil pupil;
        pupil.uuid = "fuzz-pupil";
        pupil.loginId = "fuzz";
        pupil.passwordHash = SchoolServer::PasswordHash::Make("pw", 1);
        userNo = store->AddPupil(pupil).userNo;
        Engine::LogConsole::SetStandardErrorEnabled(false);
    }
    ~World() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

constexpr std::string_view kPaths[] = {
    "/api/game/userInfo",         "/api/game/login",           "/api/game/prog/save", "/api/game/over",
    "/api/game/prog/detail/save", "/api/game/get/prog/detail",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    static SchoolServer::SchoolApi api(*world.store);
    if (size == 0)
        return 0;
    const std::string_view path = kPaths[data[0] % std::size(kPaths)];
    const std::string_view type = data[0] & 0x80 ? "text/plain" : "application/x-www-form-urlencoded";
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

    const SchoolServer::Answer answer = api.Handle("POST", path, type, body);
    const nlohmann::json json = nlohmann::json::parse(answer.body, nullptr, false);
    if (!json.is_object())
        Fail("the answer is not a JSON object", answer.body);
    if (answer.status == 200) {
        if (!json.contains("code") || !json["code"].is_number_integer())
            Fail("a 200 answer without an integer code", answer.body);
    } else if (answer.status == 400) {
        if (json.value("status", 0) != 400 || !json["error"].is_string() || json.value("path", "") != path)
            Fail("a 400 answer without the error body", answer.body);
    } else {
        Fail("an answer neither 200 nor 400", answer.body);
    }
    if (const auto stars = world.store->Stars(world.userNo);
        stars && !SchoolServer::StarDocument::Parse(*stars))
        Fail("the stored star document is no JSON object", *stars);
    return 0;
}
