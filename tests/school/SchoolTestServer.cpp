/*
 * A small HTTP server on the loopback address that plays the school's web API for the tests.
 * State::Handle notes each request, then picks the reply from the mode, from an answer the test
 * has fixed for the path, or from State::Answer, which checks the fields and stores the data.
 * Handlers run on the server's threads while the test sets up and reads the same State, so both
 * sides lock its mutex and readers get copies. The handler shares ownership of State, which
 * therefore lives as long as a call may need it.
 */
#include "SchoolTestServer.h"

#include <stdexcept>

#include "platform/json/JsonDocument.h"
#include "platform/web/UrlEncoding.h"
#include "school/StarDocument.h"

namespace Oskel::Pennyroad::Testing {

namespace {

// The body sent with the 400 and 503 statuses. Handle has cut /api/ from the path, so it is put
// back here: game/over becomes /api/game/over. The timestamp is fixed, which keeps the bodies the
// same in every run.
std::string ErrorBody(int status, const std::string& error, const std::string& path) {
    return Engine::JsonDocument::Serialize(Engine::Json{{"timestamp", "2027-01-01T12:00:00Z"},
                                                        {"status", status},
                                                        {"error", error},
                                                        {"path", "/api/" + path}});
}

// The body of an answer with HTTP status 200, where the code tells success (1) from refusal
// (negative). The error key is left out when there is no text, so Code(1) is exactly {"code":1},
// which tests compare as a string.
std::string Code(int code, const std::string& error = {}) {
    Engine::Json answer{{"code", code}};
    if (!error.empty()) {
        answer["error"] = error;
    }
    return Engine::JsonDocument::Serialize(answer);
}

}  // namespace

struct SchoolTestServer::State {
    void Handle(const std::shared_ptr<Engine::HttpListenerContext>& context);
    /// The answer to a request the server takes: status and body.
    std::pair<int, std::string> Answer(const Request& request);
    // Points into the pupils vector, where AddPupil may move the elements, so the pointer is good
    // only while the mutex is held.
    const Pupil* PupilBy(const std::string& member, const std::string& value) const;

    // Guards the fields below. Handle locks it for Answer and PupilBy, which must not lock it
    // again.
    mutable std::mutex mutex;
    std::vector<Pupil> pupils;
    std::optional<std::string> shutdownStart;
    std::optional<std::string> shutdownEnd;
    // The star document of each pupil as JSON text, by uuid.
    std::map<std::string, std::string> stars;
    bool mergeStars = true;
    Mode mode = Mode::Normal;
    std::map<std::string, std::pair<int, std::string>> answers;
    std::function<double()> clock;
    std::vector<Request> requests;
    std::vector<Request> stageClears;
    // The records already stored, as pairs of owner and recordId. The owner is the userNo for
    // stage clears and the uuid for star uploads.
    std::set<std::pair<std::string, std::string>> storedRecords;
    int timeLogRows = 0;
    // Requests left without an answer. Keeping the context keeps the exchange open, so the client
    // runs into its own time limit.
    std::vector<std::shared_ptr<Engine::HttpListenerContext>> held;
};

// Gives the first field of that name. A missing field and an empty one both give an empty string,
// so Answer checks for presence separately.
std::string SchoolTestServer::Request::Field(const std::string& name) const {
    for (const auto& [fieldName, value] : fields) {
        if (fieldName == name) {
            return value;
        }
    }
    return {};
}

SchoolTestServer::SchoolTestServer()
    : state_(std::make_shared<State>()), listener_(std::make_unique<Engine::HttpListener>()) {
    // Port 0 lets the system choose a free port, so several servers can run side by side; BaseUrl
    // asks the listener which one it got.
    listener_->AddPrefix("http://127.0.0.1:0/");
    // Captures the shared state and not this, so a handler does not depend on the server object.
    listener_->SetHandler(
        [state = state_](std::shared_ptr<Engine::HttpListenerContext> context) { state->Handle(context); });
    if (!listener_->Start()) {
        throw std::runtime_error("the school test server could not start");
    }
}

SchoolTestServer::~SchoolTestServer() {
    // Stops the listener before taking the lock, because a handler that is still running needs the
    // same mutex to finish.
    listener_->Stop();
    std::lock_guard lock(state_->mutex);
    state_->held.clear();
}

std::string SchoolTestServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(listener_->Port());
}

void SchoolTestServer::AddPupil(Pupil pupil) {
    std::lock_guard lock(state_->mutex);
    state_->pupils.push_back(std::move(pupil));
}

// The period is sent with game/userInfo only when both ends are set; one alone has no effect.
void SchoolTestServer::SetShutdown(std::optional<std::string> start, std::optional<std::string> end) {
    std::lock_guard lock(state_->mutex);
    state_->shutdownStart = std::move(start);
    state_->shutdownEnd = std::move(end);
}

void SchoolTestServer::SetStoredStars(const std::string& uuid, const std::string& document) {
    std::lock_guard lock(state_->mutex);
    state_->stars[uuid] = document;
}

std::string SchoolTestServer::StoredStars(const std::string& uuid) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->stars.find(uuid);
    // A pupil with nothing stored gives an empty JSON object, the same text the download sends in
    // that case.
    return found == state_->stars.end() ? "{}" : found->second;
}

void SchoolTestServer::SetMergeStars(bool merge) {
    std::lock_guard lock(state_->mutex);
    state_->mergeStars = merge;
}

void SchoolTestServer::SetMode(Mode mode) {
    // Held answers stay held: they are dropped unsent when the server stops.
    std::lock_guard lock(state_->mutex);
    state_->mode = mode;
}

void SchoolTestServer::SetAnswer(const std::string& path, int status, std::string body) {
    std::lock_guard lock(state_->mutex);
    // The path is without /api/, as in "game/prog/save". A second call for the same path replaces
    // the first, and the answer stays until ClearAnswers.
    state_->answers[path] = {status, std::move(body)};
}

void SchoolTestServer::ClearAnswers() {
    std::lock_guard lock(state_->mutex);
    state_->answers.clear();
}

void SchoolTestServer::SetClock(std::function<double()> clock) {
    std::lock_guard lock(state_->mutex);
    // The function is called on a server thread with the mutex held, so it must not call back into
    // this server.
    state_->clock = std::move(clock);
}

std::vector<SchoolTestServer::Request> SchoolTestServer::Requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

std::vector<SchoolTestServer::Request> SchoolTestServer::Requests(const std::string& path) const {
    std::lock_guard lock(state_->mutex);
    std::vector<Request> found;
    for (const Request& request : state_->requests) {
        if (request.path == path) {
            found.push_back(request);
        }
    }
    return found;
}

std::vector<SchoolTestServer::Request> SchoolTestServer::StageClearRows() const {
    std::lock_guard lock(state_->mutex);
    return state_->stageClears;
}

int SchoolTestServer::TimeLogRows() const {
    std::lock_guard lock(state_->mutex);
    return state_->timeLogRows;
}

const SchoolTestServer::Pupil* SchoolTestServer::State::PupilBy(const std::string& member,
                                                                const std::string& value) const {
    for (const Pupil& pupil : pupils) {
        // A member name other than these three matches no pupil and gives null, the same as an
        // unknown value.
        if ((member == "uuid" && pupil.uuid == value) || (member == "userNo" && pupil.userNo == value) ||
            (member == "loginId" && pupil.loginId == value)) {
            return &pupil;
        }
    }
    return nullptr;
}

void SchoolTestServer::State::Handle(const std::shared_ptr<Engine::HttpListenerContext>& context) {
    Engine::HttpListenerRequest& http = context->Request();
    Engine::HttpListenerResponse& response = context->Response();
    const std::string target = http.Path();
    Request request;
    // "/api/" has five characters, so "/api/game/over" becomes "game/over"; a target without that
    // start is kept whole.
    request.path = target.rfind("/api/", 0) == 0 ? target.substr(5) : target;
    request.fields = Engine::UrlEncoding::ParseQuery(http.Body());

    std::lock_guard lock(mutex);
    // A server that was given no clock stamps its requests 0, so gaps can be measured only after
    // SetClock.
    request.stamp = clock ? clock() : 0.0;
    // Recorded before the mode is looked at, so attempts that are refused or left unanswered count
    // too. The retry tests rely on this.
    requests.push_back(request);
    std::pair<int, std::string> answer;
    if (mode == Mode::Unavailable) {
        answer = {503, ErrorBody(503, "Service Unavailable", request.path)};
    } else if (mode == Mode::Silent) {
        held.push_back(context);
        return;
    } else if (const auto fixed = answers.find(request.path); fixed != answers.end()) {
        // A fixed answer comes before the checks of method and path, and nothing is stored for it.
        // The Unavailable and Silent modes still win over it.
        answer = fixed->second;
    } else if (http.HttpMethod() != "POST" || target.rfind("/api/", 0) != 0) {
        answer = {400, ErrorBody(400, "Bad Request", request.path)};
    } else {
        answer = Answer(request);
        // Answer has already stored the data at this point. Holding the reply back imitates an
        // answer lost on its way, so the client repeats a record the server has.
        if (mode == Mode::StoreThenSilent) {
            held.push_back(context);
            return;
        }
    }
    response.SetStatusCode(answer.first);
    response.SetContentType("application/json");
    response.SetContentEncoding("utf-8");
    response.Write(answer.second);
    response.Close();
}

std::pair<int, std::string> SchoolTestServer::State::Answer(const Request& request) {
    const std::string& path = request.path;
    // Looks for the names only: a field that is present but empty passes.
    auto missing = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            bool found = false;
            for (const auto& field : request.fields) {
                found = found || field.first == name;
            }
            if (!found) {
                return true;
            }
        }
        return false;
    };
    const auto bad = std::make_pair(400, ErrorBody(400, "a field is missing", path));
    if (path == "game/userInfo") {
        if (missing({"gameNo", "uuid"})) {
            return bad;
        }
        const Pupil* pupil = PupilBy("uuid", request.Field("uuid"));
        if (!pupil) {
            // An unknown pupil is a refusal by code under HTTP status 200, while a missing field
            // is a 400.
            return {200, Code(-1, "등록되지 않은 사용자입니다.")};
        }
        Engine::Json answer{
            {"code", 1},
            {"data", {{"userNo", pupil->userNo}, {"uuid", pupil->uuid}, {"isGuest", pupil->isGuest}}}};
        if (shutdownStart && shutdownEnd) {
            answer["startTime"] = *shutdownStart;
            answer["endTime"] = *shutdownEnd;
        }
        return {200, Engine::JsonDocument::Serialize(answer)};
    }
    if (path == "game/login") {
        if (missing({"gameNo", "loginId", "loginPw"})) {
            return bad;
        }
        const Pupil* pupil = PupilBy("loginId", request.Field("loginId"));
        if (!pupil || pupil->password != request.Field("loginPw")) {
            // An unknown id and a wrong password give the same answer. The lock is checked after
            // the password, so -2 comes only with the right one.
            return {200, Code(-1, "아이디 또는 비밀번호가 올바르지 않습니다.")};
        }
        if (pupil->locked) {
            return {200, Code(-2, "잠긴 계정입니다. 선생님께 문의하세요.")};
        }
        return {200, Engine::JsonDocument::Serialize(
                         Engine::Json{{"code", 1}, {"data", {{"uuid", pupil->uuid}}}})};
    }
    if (path == "game/prog/save") {
        if (missing({"userNo", "gameNo", "grade", "stageNum", "level", "recordId"})) {
            return bad;
        }
        if (!PupilBy("userNo", request.Field("userNo"))) {
            return {200, Code(-1, "unknown userNo")};
        }
        // The second member of insert's result is true only for a new pair. A repeat adds no row
        // but still gets code 1, so the client can drop the record from its outbox. The check of
        // the userNo comes first, so a refused record is not marked as stored and may be sent
        // again.
        if (storedRecords.insert({request.Field("userNo"), request.Field("recordId")}).second) {
            stageClears.push_back(request);
        }
        return {200, Code(1)};
    }
    if (path == "game/over") {
        if (missing({"userNo", "gameNo", "uuid"})) {
            return bad;
        }
        if (!PupilBy("userNo", request.Field("userNo"))) {
            return {200, Code(-1, "unknown userNo")};
        }
        // Time logs have no recordId, so every accepted request adds a row, repeats included.
        ++timeLogRows;
        return {200, Code(1)};
    }
    if (path == "game/prog/detail/save") {
        if (missing({"gameId", "starData", "uuid", "recordId"})) {
            return bad;
        }
        const std::string uuid = request.Field("uuid");
        const std::optional<Engine::Json> sent = Engine::JsonDocument::Parse(request.Field("starData"));
        // Refused before the id is noted, so the same record can still be stored later.
        if (!PupilBy("uuid", uuid) || !sent || !sent->is_object()) {
            return {200, Code(-1, "unknown uuid or starData not an object")};
        }
        // A repeated upload is confirmed but not applied again, so it cannot undo stars stored
        // since then when merging is off.
        if (storedRecords.insert({uuid, request.Field("recordId")}).second) {
            // Starts from an empty object when the pupil has no document or the stored text does
            // not parse.
            Engine::Json stored = Engine::JsonDocument::Parse(stars.count(uuid) ? stars[uuid] : "{}")
                                      .value_or(Engine::Json::object());
            if (mergeStars) {
                StarDocument::MergeHigher(stored, *sent);
            } else {
                stored = *sent;
            }
            stars[uuid] = Engine::JsonDocument::Serialize(stored);
        }
        return {200, Code(1)};
    }
    if (path == "game/get/prog/detail") {
        if (missing({"uuid", "gameId"})) {
            return bad;
        }
        const std::string uuid = request.Field("uuid");
        if (!PupilBy("uuid", uuid)) {
            return {200, Code(-1, "unknown uuid")};
        }
        // The star document goes out as a string inside the JSON and not as a nested object, so
        // the receiver has to parse it a second time.
        return {200,
                Engine::JsonDocument::Serialize(Engine::Json{
                    {"code", 1}, {"data", {{"progDetailContent", stars.count(uuid) ? stars[uuid] : "{}"}}}})};
    }
    // Reached when none of the paths above matched; a typing error in a path thus shows up as a
    // 400, which is not retried.
    return {400, ErrorBody(400, "unknown path", path)};
}

}  // namespace Oskel::Pennyroad::Testing
