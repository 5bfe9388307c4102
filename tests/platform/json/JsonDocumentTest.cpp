/*
 * Checks how JsonDocument turns text into a Json value and back. Parsing reports failure through
 * an empty optional plus an optional reason string, so bad text needs no exception handling by the
 * caller. Serializing has to cope with strings that are not valid UTF-8.
 */
#include <string>

#include "platform/json/JsonDocument.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(JsonDocumentTest, ParsesKeepingMemberOrder) {
    const std::optional<Json> value =
        JsonDocument::Parse(R"({"zeta":1,"alpha":[true,null],"mid":{"b":2,"a":"김"}})");
    ASSERT_TRUE(value.has_value());
    // Comparing the whole text also checks member order: a map sorted by key would put "alpha"
    // before "zeta".
    EXPECT_EQ(JsonDocument::Serialize(*value), R"({"zeta":1,"alpha":[true,null],"mid":{"b":2,"a":"김"}})");
    EXPECT_EQ((*value)["mid"]["a"].get<std::string>(), "김");
}

TEST(JsonDocumentTest, BadInputGivesNothingAndAReason) {
    const std::string deep =
        std::string(JsonDocument::kMaxDepth + 1, '[') + std::string(JsonDocument::kMaxDepth + 1, ']');
    // The depth limit is inclusive: kMaxDepth nested arrays parse, one more is refused.
    const std::string deepOk =
        std::string(JsonDocument::kMaxDepth, '[') + std::string(JsonDocument::kMaxDepth, ']');
    struct Case {
        const char* name;
        std::string text;
        const char* reasonPart;
    } cases[] = {
        {"empty", "", "unexpected end"},
        {"truncated", R"({"code":)", "unexpected end"},
        {"trailing text", R"({"a":1} x)", "syntax error"},
        {"html error page", "<html>502 Bad Gateway</html>", "syntax error"},
        {"invalid utf-8", "\"\xff\"", "syntax error"},
        {"too deep", deep, "deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(JsonDocument::Parse(c.text, &reason).has_value());
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
        EXPECT_FALSE(JsonDocument::Parse(c.text).has_value()) << "the reason is optional";
    }
    EXPECT_TRUE(JsonDocument::Parse(deepOk).has_value());
}

TEST(JsonDocumentTest, SerializingInvalidUtf8ReplacesInsteadOfThrowing) {
    Json value = Json::object();
    // The literal is split because a hex escape takes as many hex digits as follow, and 'b' is
    // one. The byte 0xFF comes back as EF BF BD, the UTF-8 form of U+FFFD.
    value["name"] = std::string(
        "a\xff"
        "b");
    EXPECT_EQ(JsonDocument::Serialize(value),
              "{\"name\":\"a\xEF\xBF\xBD"
              "b\"}");
    EXPECT_EQ(JsonDocument::Serialize(Json::parse(R"({"a":[1]})"), 1), "{\n \"a\": [\n  1\n ]\n}");
}

}  // namespace
}  // namespace Engine
