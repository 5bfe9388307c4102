/*
 * Answers the game's form requests from the store. Handle picks the endpoint by the end of the
 * path, checks the method and content type, and calls the member function found in the route
 * table. An endpoint reads its fields first and asks the form once whether they were well formed,
 * then looks up the pupil, and touches stored data last, so a rejected request changes nothing.
 * Malformed requests get status 400, while a well-formed request that cannot be granted gets a
 * Refusal with a negative code and a text for the pupil. A Store::Error from an endpoint is turned
 * into a 500 in Handle.
 */
#include "apps/school-server/SchoolApi.h"

#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "apps/school-server/FormReader.h"
#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/StarDocument.h"
#include "apps/school-server/Timestamp.h"
#include "platform/log/LogConsole.h"

namespace SchoolServer {

namespace {

using Json = nlohmann::ordered_json;

// What the game shows the pupil.
constexpr std::string_view kUnknownPupil = "등록되지 않은 사용자입니다.";
constexpr std::string_view kDisabledPupil = "사용이 중지된 계정입니다. 선생님께 문의해 주세요.";
constexpr std::string_view kWrongLogin = "아이디 또는 비밀번호가 올바르지 않습니다.";
constexpr std::string_view kLockedLogin = "잠긴 계정입니다. 선생님께 문의해 주세요.";
constexpr std::string_view kOtherPupil = "사용자 정보가 일치하지 않습니다.";
constexpr std::string_view kBadStarData = "별 기록의 형식이 올바르지 않습니다.";

// User numbers travel as text and go back to the server as text; kept within what a JSON
// number (a double) holds exactly, in case a client reads it as one.
constexpr std::int64_t kMostUserNo = (std::int64_t{1} << 53) - 1;

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test comes first: with a shorter text the subtraction would wrap around and substr
    // would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

Json Success() {
    Json body;
    body["code"] = 1;
    return body;
}

}  // namespace

std::span<const std::pair<std::string_view, SchoolApi::Endpoint>> SchoolApi::Routes() {
    // Static, because the returned span points into the table and must outlive the call.
    static constexpr std::pair<std::string_view, Endpoint> kRoutes[] = {
        {"/api/game/userInfo", &SchoolApi::UserInfo},
        {"/api/game/login", &SchoolApi::Login},
        {"/api/game/prog/save", &SchoolApi::SaveStageClear},
        {"/api/game/over", &SchoolApi::GameOver},
        {"/api/game/prog/detail/save", &SchoolApi::SaveStars},
        {"/api/game/get/prog/detail", &SchoolApi::GetStars},
    };
    return kRoutes;
}

SchoolApi::Endpoint SchoolApi::Find(std::string_view path) {
    for (const auto& [name, endpoint] : Routes()) {
        // Matches the end, so "/district/api/game/login" finds the login endpoint. No route may be
        // the ending of another, or the order of the table would decide.
        if (EndsWith(path, name))
            return endpoint;
    }
    return nullptr;
}

bool SchoolApi::IsEndpoint(std::string_view name) {
    constexpr std::string_view kApi = "/api/";
    for (const auto& route : Routes()) {
        // Every route begins with "/api/", so dropping those 5 characters turns "/api/game/login"
        // into "game/login".
        if (route.first.substr(kApi.size()) == name)
            return true;
    }
    return false;
}

Answer SchoolApi::Handle(std::string_view method, std::string_view path, std::string_view contentType,
                         std::string_view body) {
    const Endpoint endpoint = Find(path);
    if (!endpoint)
        return Answer::Error(400, "no such endpoint", path);
    if (method != "POST")
        return Answer::Error(400, "the endpoints take POST requests only", path);
    // Parameters are cut off, so "application/x-www-form-urlencoded; charset=UTF-8" is accepted.
    // Without a ';' find gives npos and the whole text is kept; a request with no content type
    // passes as well.
    const std::string_view type = contentType.substr(0, contentType.find(';'));
    if (!type.empty() && type != "application/x-www-form-urlencoded")
        return Answer::Error(400, "the body must be a form (application/x-www-form-urlencoded)", path);
    FormReader form(body);
    try {
        return (this->*endpoint)(form, path);
    } catch (const Store::Error& error) {
        // The database's own message goes to the log, and the client gets a general text.
        Engine::LogConsole::Error(std::string("school server: ") + error.what());
        return Answer::Error(500, "the server's database failed", path);
    }
}

Answer SchoolApi::UserInfo(FormReader& form, std::string_view path) {
    // The number's value is not used; it is read so that form.Ok() below can take it into account.
    form.GameNumber("gameNo");
    const std::string uuid = form.Uuid("uuid");
    if (!form.Ok())
        return Answer::Error(400, form.Error(), path);
    const std::optional<Store::Pupil> pupil = store_.PupilByUuid(uuid);
    if (!pupil)
        return Answer::Refusal(-1, kUnknownPupil);
    if (pupil->locked)
        return Answer::Refusal(-1, kDisabledPupil);
    Json answer = Success();
    answer["data"]["userNo"] = std::to_string(pupil->userNo);
    answer["data"]["uuid"] = pupil->uuid;
    answer["data"]["isGuest"] = pupil->guest;
    // The shutdown times stand beside "data", not inside it, and both are left out when no period
    // is set.
    if (const std::optional<Store::ShutdownPeriod> period = store_.Shutdown()) {
        answer["startTime"] = period->start;
        answer["endTime"] = period->end;
    }
    return Answer::Json(answer);
}

Answer SchoolApi::Login(FormReader& form, std::string_view path) {
    form.GameNumber("gameNo");
    // Sent as typed, so empty fields are a wrong login, not a malformed request.
    const std::string loginId = form.Text("loginId", kMostLoginBytes, true);
    const std::string password = form.Text("loginPw", kMostLoginBytes, true);
    if (!form.Ok())
        return Answer::Error(400, form.Error(), path);
    const std::optional<Store::Pupil> pupil = store_.PupilByLogin(loginId);
    if (!pupil) {
        PasswordHash::VerifyNothing(password);
        // The same code and text as for a wrong password, so the answer does not tell which login
        // ids exist.
        return Answer::Refusal(-1, kWrongLogin);
    }
    if (!PasswordHash::Verify(password, pupil->passwordHash))
        return Answer::Refusal(-1, kWrongLogin);
    // Only the one who knows the password learns that the account is locked.
    if (pupil->locked)
        return Answer::Refusal(-2, kLockedLogin);
    Json answer = Success();
    // Login hands out just the uuid; the user number comes from UserInfo, which looks the pupil up
    // by that uuid.
    answer["data"]["uuid"] = pupil->uuid;
    return Answer::Json(answer);
}

Answer SchoolApi::SaveStageClear(FormReader& form, std::string_view path) {
    Store::StageClear clear;
    // User numbers start at 1; the upper bound is 9007199254740991, the same range in each
    // endpoint that takes one.
    clear.userNo = form.Integer("userNo", 1, kMostUserNo);
    form.GameNumber("gameNo");
    // The ranges keep the three values small enough for the casts to int to lose nothing.
    clear.grade = static_cast<int>(form.Integer("grade", 0, 99));
    clear.stage = static_cast<int>(form.Integer("stageNum", 0, 999));
    clear.level = static_cast<int>(form.Integer("level", 0, 99));
    clear.recordId = form.RecordId("recordId");
    if (!form.Ok())
        return Answer::Error(400, form.Error(), path);
    // Checked before the insert, so that an unknown number is refused with a text for the pupil.
    if (!store_.PupilByUserNo(clear.userNo))
        return Answer::Refusal(-1, kUnknownPupil);
    // The time is the server's, taken on arrival; the game sends none.
    clear.receivedAt = Timestamp::Milliseconds();
    store_.AddStageClear(clear);  // a retry of a stored clear is a success too
    return Answer::Json(Success());
}

Answer SchoolApi::GameOver(FormReader& form, std::string_view path) {
    const std::int64_t userNo = form.Integer("userNo", 1, kMostUserNo);
    form.GameNumber("gameNo");
    const std::string uuid = form.Uuid("uuid");
    if (!form.Ok())
        return Answer::Error(400, form.Error(), path);
    const std::optional<Store::Pupil> pupil = store_.PupilByUserNo(userNo);
    if (!pupil)
        return Answer::Refusal(-1, kUnknownPupil);
    // The user number and the user id come from the same login: two pupils' halves would put the
    // play time on the wrong one.
    if (pupil->uuid != uuid)
        return Answer::Refusal(-1, kOtherPupil);
    // Unlike stage clears and stars, this request carries no record id, so nothing here tells a
    // repeated one from a new one.
    store_.AddTimeLog(userNo, Timestamp::Milliseconds());
    return Answer::Json(Success());
}

Answer SchoolApi::SaveStars(FormReader& form, std::string_view path) {
    form.GameNumber("gameId");
    // Limited to 65536 bytes; the content is parsed further down, once the pupil is known.
    const std::string starData = form.Raw("starData", kMostStarDataBytes);
    const std::string uuid = form.Uuid("uuid");
    const std::string recordId = form.RecordId("recordId");
    if (!form.Ok())
        return Answer::Error(400, form.Error(), path);
    const std::optional<Store::Pupil> pupil = store_.PupilByUuid(uuid);
    if (!pupil)
        return Answer::Refusal(-1, kUnknownPupil);
    // Parsed before the store is called, so a bad document is refused without opening a
    // transaction.
    const std::optional<Json> received = StarDocument::Parse(starData);
    if (!received)
        return Answer::Refusal(-1, kBadStarData);
    // Stored in the form StarDocument writes, not byte for byte as sent.
    const std::string receivedText = StarDocument::Text(*received);
    // The result is not looked at: false means the record was already stored, and a retry is
    // answered as a success. The callback gets the stored text from inside the store's operation,
    // so the merge works on the current document.
    store_.SaveStars(
        pupil->userNo, recordId, Timestamp::Milliseconds(), receivedText, [&](const std::string& storedText) {
            std::optional<Json> stored = StarDocument::Parse(storedText);
            if (!stored) {
                // Only this server writes the column; say so rather than hide it.
                Engine::LogConsole::Error("school server: pupil " + std::to_string(pupil->userNo) +
                                          "'s stored star document is not a JSON object; "
                                          "replaced by the upload");
            }
            // An unreadable stored document cannot be merged, so the upload takes its place;
            // otherwise the pupil could not save stars again.
            return StarDocument::Text(stored ? StarDocument::Merge(*stored, *received) : *received);
        });
    return Answer::Json(Success());
}

Answer SchoolApi::GetStars(FormReader& form, std::string_view path) {
    const std::string uuid = form.Uuid("uuid");
    form.GameNumber("gameId");
    if (!form.Ok())
        return Answer::Error(400, form.Error(), path);
    const std::optional<Store::Pupil> pupil = store_.PupilByUuid(uuid);
    if (!pupil)
        return Answer::Refusal(-1, kUnknownPupil);
    Json answer = Success();
    // The document travels as a JSON string inside the answer, not as a nested object; a pupil
    // without stars gets "{}".
    answer["data"]["progDetailContent"] = store_.Stars(pupil->userNo).value_or("{}");
    return Answer::Json(answer);
}

}  // namespace SchoolServer
