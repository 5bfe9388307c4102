#include <algorithm>
#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "framework/network/KApiReturnStatus.h"
#include "framework/network/KEngineWebRequest.h"
#include "framework/network/KWebBase.h"
#include "framework/network/KWebRequest.h"
#include "platform/reflect/Reflect.h"
#include "platform/web/UrlEncoding.h"
#include "platform/web/WebTestSupport.h"

namespace NetworkTest {

struct Payload {
    int a = 0;
};
BOOST_DESCRIBE_STRUCT(Payload, (), (a))

}  // namespace NetworkTest
ENGINE_REFLECT(NetworkTest::Payload);

namespace NetworkTest {
namespace {

using Oskel::Network::eWebRequestMethod;
using Oskel::Network::KEngineWebRequest;
using Oskel::Network::KWebBase;
using Oskel::Network::KWebRequest;
using Oskel::Network::KWebResponseError;
namespace WebTest = Engine::WebTest;

TEST(KWebBaseTest, MakeUrlEncodesNamesAndValuesBetweenItsSeparators) {
    struct Case {
        const char* name;
        std::string method;
        std::vector<std::string> segments;
        std::string url;
    };
    const std::vector<Case> cases = {
        {"no segments", "login", {}, "A/login"},
        {"plain pairs", "login", {"id", "7", "pw", "x"}, "A/login?id=7,pw=x"},
        {"reserved characters",
         "m",
         {"a,b", "c=d&e#f", "sp ace", "line\r\nX: y"},
         "A/m?a%2Cb=c%3Dd%26e%23f,sp+ace=line%0D%0AX%3A+y"},
        {"korean", "m", {"이름", "김"}, "A/m?%EC%9D%B4%EB%A6%84=%EA%B9%80"},
        {"empty value", "m", {"k", ""}, "A/m?k="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KWebBase::MakeUrl("A", c.method, c.segments), c.url);
    }
    const std::vector<std::pair<std::string, std::vector<std::string>>> refused = {
        {"login", {"id", "7", "pw"}},  // odd count
        {"a/b", {}},
        {"a?b", {}},
        {"a#b", {}},
        {"..", {}},
        {"x..y", {}},
        {std::string("a\nb"), {}},
        {std::string("a\x7f"), {}},
    };
    for (const auto& [method, segments] : refused) {
        SCOPED_TRACE(method);
        try {
            (void)KWebBase::MakeUrl("A", method, segments);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()).find("pw"), std::string::npos)
                << "no parameter in the message";
        }
    }
}

TEST(KWebBaseTest, BaseUrlComesFromTheSettingUnlessSet) {
    EXPECT_EQ(KWebBase::BaseUrl(), KWebBase::kDefaultBaseUrl);
    KWebBase::SetBaseUrl("http://h/api2");
    EXPECT_EQ(KWebBase::BaseUrl(), "http://h/api2");
    KWebBase::SetBaseUrl(KWebBase::kDefaultBaseUrl);
}

TEST(KWebBaseTest, EnvelopesGiveTheResultTextAndThePayload) {
    struct Case {
        const char* name;
        std::string body;
        bool plainThrows;
        std::optional<std::string> plainResult;
        std::optional<std::string> genericResult;  // the error's message starts with it for failures
        int a;
        bool genericFails;
    };
    const std::vector<Case> cases = {
        {"empty text and a payload", R"(["", {"a": 1}])", false, "", "", 1, false},
        {"result only", R"(["Exists"])", false, "Exists", "Exists", 0, false},
        {"element 0 a number", R"([5, {"a": 2}])", false, std::nullopt, std::nullopt, 2, false},
        {"not an array", R"({"a": 1})", true, {}, "The response is not a JSON array", 0, true},
        {"empty array", "[]", true, {}, "The response is not a JSON array", 0, true},
        {"not JSON", "", true, {}, "The response is not JSON", 0, true},
        {"payload that does not convert", R"(["", {"a": "text"}])", false, "", "", 0, true},
        {"payload of another shape", R"(["", [1, 2]])", false, "", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plainThrows) {
            EXPECT_THROW((void)KWebBase::ParseWebResponse(c.body), KWebResponseError);
        } else {
            EXPECT_EQ(KWebBase::ParseWebResponse(c.body), c.plainResult);
        }
        const auto [result, payload] = KWebBase::ParseWebResponse<Payload>(c.body);
        EXPECT_EQ(payload.a, c.a);
        if (c.genericFails) {
            ASSERT_TRUE(result.has_value());
            EXPECT_FALSE(result->empty());
            EXPECT_EQ(result->rfind(*c.genericResult, 0), 0u) << *result;
        } else {
            EXPECT_EQ(result, c.genericResult);
        }
    }
}

class KWebRequestTest : public EngineFixture {
protected:
    KWebRequestTest() {
        server_ = WebTest::StartListener([this](const std::shared_ptr<Engine::HttpListenerContext>& context) {
            ++requests_;
            Engine::HttpListenerRequest& request = context->Request();
            std::string description = request.HttpMethod() + " " + request.Path();
            // The API's query: name=value pairs joined by ",".
            const std::size_t start = request.RawUrl().find('?');
            std::string query =
                start == std::string::npos ? std::string() : request.RawUrl().substr(start + 1);
            for (std::size_t at = 0; start != std::string::npos && at <= query.size();) {
                const std::size_t end = std::min(query.find(',', at), query.size());
                const std::string pair = query.substr(at, end - at);
                const std::size_t equals = pair.find('=');
                description += " [" + Engine::UrlEncoding::Decode(pair.substr(0, equals)) + "|" +
                               Engine::UrlEncoding::Decode(pair.substr(equals + 1)) + "]";
                at = end + 1;
            }
            description += " " + request.ContentType() + " " + request.Body();
            Engine::Json envelope =
                Engine::Json::array({request.Path() == "/api/fail" ? "Error" : "", {{"a", 3}}});
            envelope.push_back(description);
            if (request.Path() == "/api/fail")
                context->Response().SetStatusCode(400);
            context->Response().Write(Engine::JsonDocument::Serialize(envelope));
            context->Response().Close();
        });
        KWebBase::SetBaseUrl("http://127.0.0.1:" + std::to_string(server_->Port()) + "/api");
    }
    ~KWebRequestTest() override { KWebBase::SetBaseUrl(KWebBase::kDefaultBaseUrl); }

    std::unique_ptr<Engine::HttpListener> server_;
    std::atomic<int> requests_{0};
};

TEST_F(KWebRequestTest, ClientFormsSendByMethodAndOthersAreWrongUse) {
    EXPECT_EQ(Result(KWebRequest::SendWebMessage(eWebRequestMethod::Get, "who", {"id", "7", "q", "a,b=c"})),
              "");
    EXPECT_EQ(
        Result(KWebRequest::SendWebMessage(eWebRequestMethod::Post, "save", KWebRequest::Data(Payload{9}))),
        "");
    const auto [result, payload] =
        Result(KWebRequest::SendWebMessage<Payload>(eWebRequestMethod::Delete, "d", {}));
    EXPECT_EQ(result, "");
    EXPECT_EQ(payload.a, 3);
    EXPECT_EQ(requests_, 3);
    for (const eWebRequestMethod method :
         {eWebRequestMethod::Head, eWebRequestMethod::Options, eWebRequestMethod::Post}) {
        EXPECT_EQ(Result(KWebRequest::SendWebMessage(method, "x", {"a", "b"})), "WrongUse");
    }
    EXPECT_EQ(Result(KWebRequest::SendWebMessage(eWebRequestMethod::Get, "x", KWebRequest::Data(Payload{}))),
              "WrongUse");
    const auto wrong = Result(KWebRequest::SendWebMessage<Payload>(eWebRequestMethod::Head, "x", {}));
    EXPECT_EQ(wrong.first, "WrongUse");
    EXPECT_EQ(requests_, 3) << "nothing sent";
    // A PATCH is never sent: its "" is no envelope.
    const auto patch =
        KWebRequest::SendWebMessage(eWebRequestMethod::Patch, "p", KWebRequest::Data(Payload{}));
    ASSERT_TRUE(Finish(patch));
    EXPECT_TRUE(patch.IsFaulted());
    EXPECT_EQ(requests_, 3);
}

TEST_F(KWebRequestTest, ClientFormsFailOnAFailedRequest) {
    KWebBase::SetBaseUrl("http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/api");
    const auto plain =
        KWebRequest::SendWebMessage(eWebRequestMethod::Get, "login", {"id", "x", "pw", "secret"});
    ASSERT_TRUE(Finish(plain));
    EXPECT_THROW(plain.Result(), KWebResponseError);
    const auto generic = Result(KWebRequest::SendWebMessage<Payload>(eWebRequestMethod::Get, "login", {}));
    ASSERT_TRUE(generic.first.has_value());
    EXPECT_EQ(generic.first->rfind("The response is not JSON", 0), 0u) << *generic.first;
    EXPECT_EQ(AllLines().find("secret"), std::string::npos) << AllLines();
}

TEST_F(KWebRequestTest, EngineFormsSendByMethodAndKind) {
    using Data1 = KEngineWebRequest::Data1;
    struct Case {
        const char* name;
        Engine::Task<std::string> sent;
        std::string description;  // "" when nothing may be sent
    };
    std::vector<Case> cases;
    cases.push_back(
        {"get with parameters",
         KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Get, "who", {"id", "7", "n", "김 x"}),
         "GET /api/who [id|7] [n|김 x]  "});
    cases.push_back(
        {"post of the first parameter",
         KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Post, "p", {"a=1&b=2", "ignored"}),
         "POST /api/p [a=1&b=2|ignored] application/x-www-form-urlencoded a=1&b=2"});
    cases.push_back(
        {"post of a form",
         KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Post, "f",
                                               Data1(KEngineWebRequest::Form{{"k", "v w"}}), std::nullopt),
         "POST /api/f application/x-www-form-urlencoded k=v+w"});
    cases.push_back({"put of text",
                     KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Put, "t",
                                                           Data1(std::string("hello")), std::nullopt),
                     "PUT /api/t text/plain; charset=utf-8 hello"});
    cases.push_back({"head sends nothing",
                     KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Head, "h", {"a", "b"}), ""});
    cases.push_back({"delete sends nothing",
                     KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Delete, "h",
                                                           Data1(std::string("x")), std::nullopt),
                     ""});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = Result(c.sent);
        if (c.description.empty()) {
            EXPECT_EQ(body, "");
            continue;
        }
        const std::optional<Engine::Json> json = Engine::JsonDocument::Parse(body);
        ASSERT_TRUE(json && json->size() == 3) << body;
        EXPECT_EQ((*json)[2].get<std::string>(), c.description);
    }
    EXPECT_EQ(requests_, 4);
}

TEST_F(KWebRequestTest, EngineMultipartKeepsItsBoundaryOnlyWhenItIsSafe) {
    const KEngineWebRequest::Sections sections = {Engine::MultipartFormSection::Field("a", "1"),
                                                  Engine::MultipartFormSection::Field("b", "xx--inside--yy")};
    const auto bytes = [](const std::string& text) {
        return KEngineWebRequest::Bytes(text.begin(), text.end());
    };
    const std::string body = Result(KEngineWebRequest::SendWebMessageText(
        eWebRequestMethod::Post, "m", KEngineWebRequest::Data1(sections), bytes("good-boundary")));
    EXPECT_NE(body.find("multipart/form-data; boundary=good-boundary"), std::string::npos) << body;
    const std::string generated = Result(KEngineWebRequest::SendWebMessageText(
        eWebRequestMethod::Post, "m", KEngineWebRequest::Data1(sections), std::nullopt));
    EXPECT_NE(generated.find("multipart/form-data; boundary="), std::string::npos) << generated;
    EXPECT_EQ(requests_, 2);
    for (const std::string& bad :
         {std::string("inside"), std::string("bad\r\nboundary"), std::string("a\"b"), std::string("")}) {
        SCOPED_TRACE(bad);
        const auto refused = KEngineWebRequest::SendWebMessageText(
            eWebRequestMethod::Post, "m", KEngineWebRequest::Data1(sections), bytes(bad));
        ASSERT_TRUE(Finish(refused));
        EXPECT_TRUE(refused.IsFaulted());
    }
    // Data of a kind the method cannot send.
    for (const auto& [method, data] :
         {std::pair{eWebRequestMethod::Post, KEngineWebRequest::Data1(std::string("text"))},
          std::pair{eWebRequestMethod::Put, KEngineWebRequest::Data1(KEngineWebRequest::Form{})},
          std::pair{eWebRequestMethod::Put, KEngineWebRequest::Data1()}}) {
        const auto refused = KEngineWebRequest::SendWebMessageText(method, "m", data, std::nullopt);
        ASSERT_TRUE(Finish(refused));
        EXPECT_TRUE(refused.IsFaulted());
    }
    EXPECT_EQ(requests_, 2);
}

TEST_F(KWebRequestTest, EngineEnvelopesErrorStatusesAndFailedExchanges) {
    // An error status still hands its envelope on.
    EXPECT_EQ(Result(KEngineWebRequest::SendWebMessage(eWebRequestMethod::Get, "fail", {})), "Error");
    EXPECT_EQ(Result(KEngineWebRequest::SendWebMessage<Payload>(eWebRequestMethod::Get, "fail", {})).second.a,
              3);
    // Head: "" without sending, so the plain form fails and the generic one names the error.
    const int before = requests_;
    const auto head = KEngineWebRequest::SendWebMessage(eWebRequestMethod::Head, "h", {});
    ASSERT_TRUE(Finish(head));
    EXPECT_THROW(head.Result(), KWebResponseError);
    const auto headGeneric =
        Result(KEngineWebRequest::SendWebMessage<Payload>(eWebRequestMethod::Head, "h", {}));
    ASSERT_TRUE(headGeneric.first.has_value());
    EXPECT_EQ(headGeneric.first->rfind("The response is not JSON", 0), 0u);
    EXPECT_EQ(requests_, before);
    // A refused connection: one error line, without the query.
    log_.Sink().Clear();
    KWebBase::SetBaseUrl("http://127.0.0.1:" + std::to_string(WebTest::ClosedPort()) + "/api");
    EXPECT_EQ(
        Result(KEngineWebRequest::SendWebMessageText(eWebRequestMethod::Get, "login", {"pw", "secret"})), "");
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Error).size(), 1u) << AllLines();
    EXPECT_EQ(AllLines().find("secret"), std::string::npos) << AllLines();
}

}  // namespace
}  // namespace NetworkTest
