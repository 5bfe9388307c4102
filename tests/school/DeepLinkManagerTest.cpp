/*
 * Checks how a launch link becomes the session's user id, first at the parser and then through the
 * application. The table test calls the static query reader directly with a fresh log capture per
 * row, so a refused URL shows up as a missing value plus one error. The session test sends whole
 * links through the application and reads a static id, which keeps its value after the session
 * object is destroyed.
 */
#include <optional>
#include <string>
#include <vector>

#include "SchoolSessionTest.h"
#include "platform/host/Application.h"
#include "school/DeepLinkManager.h"

namespace Oskel::Pennyroad::Testing {
namespace {

using Engine::LogLevel;

TEST(DeepLinkManagerQuery, ReadsTheDecodedParameterOfAnAbsoluteUri) {
    struct Case {
        const char* url;
        const char* key;
        std::optional<std::string> value;
        bool error;
    };
    // The second row carries uuid twice: the first one wins, its %EA%B9%80 decoding to 김 and its +
    // to a space. In the #frag?uuid=u row the question mark comes after the #, so it belongs to
    // the fragment and the URL has no query.
    const Case cases[] = {
        {"pennyroad://open?uuid=abc-1", "uuid", "abc-1", false},
        {"pennyroad://open?x=1&uuid=%EA%B9%80+a&uuid=second", "uuid", "김 a", false},
        {"https://portal.example/game?uuid=u#top", "uuid", "u", false},
        {"https://portal.example/game#frag?uuid=u", "uuid", std::nullopt, false},
        {"pennyroad://open?other=1", "uuid", std::nullopt, false},
        {"pennyroad://open", "uuid", std::nullopt, false},
        {"pennyroad://open?uuid=", "uuid", "", false},
        {"/relative?uuid=u", "uuid", std::nullopt, true},
        {"no scheme at all", "uuid", std::nullopt, true},
        {"1abc://x?uuid=u", "uuid", std::nullopt, true},
        {"pennyroad://open?uuid=a b", "uuid", std::nullopt, true},
        {"", "uuid", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Engine::ScopedLogCapture log;
        EXPECT_EQ(DeepLinkManager::GetQueryParameter(c.url, c.key), c.value);
        const auto errors = log.Sink().Texts(LogLevel::Error);
        EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
        // EXPECT_EQ does not stop the test, so errors[0] needs its own guard against an empty
        // list.
        if (c.error && !errors.empty()) {
            EXPECT_EQ(errors[0].rfind("URL 파싱 중 오류 발생: ", 0), 0u) << errors[0];
        }
    }
}

TEST_F(SchoolSessionTest, ALaunchLinkSetsTheUserIdOnlyWhenItCarriesAUsableOne) {
    StartSession();
    NetworkManager::uuid = "before";
    for (const std::string& link :
         {std::string("pennyroad://open?other=1"), std::string("pennyroad://open?uuid=%0Aevil"),
          "pennyroad://open?uuid=" + std::string(65, 'x'), std::string("pennyroad://open?uuid=")}) {
        SCOPED_TRACE(link);
        Engine::Application::OpenLaunchLink(link);
        EXPECT_EQ(NetworkManager::uuid, "before");
    }
    EXPECT_EQ(Lines(LogLevel::Error).size(), 3u);
    Engine::Application::OpenLaunchLink("pennyroad://open?uuid=uuid-kim");
    EXPECT_EQ(NetworkManager::uuid, "uuid-kim");

    // Without the session, links wait for the next handler.
    Engine::Object::DestroyImmediate(session);
    // The link changes nothing while no session exists; it is kept and reaches the session that
    // StartSession creates below.
    Engine::Application::OpenLaunchLink("pennyroad://open?uuid=later");
    EXPECT_EQ(NetworkManager::uuid, "uuid-kim");
    StartSession();
    EXPECT_EQ(NetworkManager::uuid, "later");
}

}  // namespace
}  // namespace Oskel::Pennyroad::Testing
