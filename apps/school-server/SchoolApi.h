#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "apps/school-server/Answer.h"
#include "apps/school-server/Store.h"

namespace SchoolServer {

class FormReader;

/// The six endpoints the game calls, answered from the store: "game/userInfo", "game/login",
/// "game/prog/save", "game/over", "game/prog/detail/save" and "game/get/prog/detail", each
/// found at the end of the request's path after "/api/" (so any base in front of "/api/" works).
///
/// Every answer of a request it can take is 200 with a JSON object whose "code" is 1 on success.
/// A request it cannot take (unknown path, not a POST form, a field missing or malformed) gets
/// 400 with the error body and changes nothing; a failing database gets 500 with it.
///
/// Stage clears and star uploads carry the game's record id: a retry of a record already stored
/// is answered as a success again and stores nothing a second time.
class SchoolApi {
public:
    /// starData beyond this is not a progress document.
    static constexpr std::size_t kMostStarDataBytes = 64 * 1024;
    /// Login ids and passwords longer than this are no account's (the game sends them as typed).
    static constexpr std::size_t kMostLoginBytes = 256;

    explicit SchoolApi(Store& store) : store_(store) {}

    Answer Handle(std::string_view method, std::string_view path, std::string_view contentType,
                  std::string_view body);
    /// True when `name` is one of the six endpoints' names as they follow "/api/" ("game/prog/save").
    static bool IsEndpoint(std::string_view name);

private:
    using Endpoint = Answer (SchoolApi::*)(FormReader& form, std::string_view path);
    /// The endpoint at the end of `path`; null for none.
    static Endpoint Find(std::string_view path);
    /// Every endpoint with its path.
    static std::span<const std::pair<std::string_view, Endpoint>> Routes();

    Answer UserInfo(FormReader& form, std::string_view path);
    Answer Login(FormReader& form, std::string_view path);
    Answer SaveStageClear(FormReader& form, std::string_view path);
    Answer GameOver(FormReader& form, std::string_view path);
    Answer SaveStars(FormReader& form, std::string_view path);
    Answer GetStars(FormReader& form, std::string_view path);

    Store& store_;
};

}  // namespace SchoolServer
