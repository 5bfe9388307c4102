#include "apps/school-server/DemoClass.h"

#include <array>
#include <random>

#include <nlohmann/json.hpp>

#include "apps/school-server/HexText.h"
#include "apps/school-server/PasswordHash.h"

namespace SchoolServer {

int DemoClass::Fill(Store& store, Timestamp::Clock::time_point now) {
    if (!store.Pupils().empty())
        throw Store::Error("the database already has pupils; the demo class goes into an empty one");
    constexpr std::array<const char*, 8> kNames = {"김민지", "이서준", "박지우", "최하은",
                                                   "정도윤", "강서연", "조예준", "윤하린"};
    std::mt19937 random(20270301);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const auto between = [&](int low, int high) {
        return low + static_cast<int>(random() % (high - low + 1));
    };
    const std::string hash = PasswordHash::Make(kPassword);
    int added = 0;
    for (std::size_t i = 0; i <= kNames.size(); ++i) {
        Store::Pupil pupil;
        const bool guest = i == kNames.size();
        pupil.loginId = guest ? "guest" : kNames[i];
        pupil.uuid = "demo-" + HexText::Random(8);
        pupil.passwordHash = hash;
        pupil.guest = guest;
        const Store::Pupil stored = store.AddPupil(pupil);
        ++added;

        // A week of play: most days a session after school of a quarter to three quarters of an
        // hour, one time log a minute as the game sends them.
        for (int daysAgo = 6; daysAgo >= 0; --daysAgo) {
            if (!chance(guest ? 40 : 75))
                continue;
            const int minutes = between(5, 48);
            const auto start =
                now - std::chrono::hours(24 * daysAgo) - std::chrono::minutes(between(60, 300));
            for (int minute = 0; minute < minutes; ++minute) {
                const auto at = start + std::chrono::minutes(minute);
                if (at <= now)
                    store.AddTimeLog(stored.userNo, Timestamp::Milliseconds(at));
            }
        }
        // The game keeps no stars or clears for the guest account.
        if (guest)
            continue;
        // Stars follow the place in a match (three for the first), and a stage is cleared by
        // winning it: the stages before the one a pupil has reached are mostly won.
        const int reached = between(1, 6);
        std::vector<int> stars(6, 0);
        for (int stage = 1; stage <= reached; ++stage) {
            const int best = stage < reached && chance(80) ? 3 : between(1, 3);
            stars[static_cast<std::size_t>(stage - 1)] = best;
            for (int clear = best == 3 ? between(1, 3) : 0; clear > 0; --clear) {
                store.AddStageClear(
                    Store::StageClear{stored.userNo, 0, stage, 0, HexText::Random(16),
                                      Timestamp::Milliseconds(now - std::chrono::hours(between(1, 150)))});
            }
        }
        nlohmann::ordered_json document;
        document["grade1"]["stage1"] = stars;
        const std::string text = document.dump();
        store.SaveStars(stored.userNo, HexText::Random(16), Timestamp::Milliseconds(now), text,
                        [&](const std::string&) { return text; });
    }
    return added;
}

}  // namespace SchoolServer
