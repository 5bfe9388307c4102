#include <string>

#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(XmlDocumentTest, ParsesAndSelectsByPathExpression) {
    std::string error;
    auto document = XmlDocument::Parse(
        R"(<Table><Row id="1"><Name>땅</Name></Row><Row id="2"><Name>집</Name></Row></Table>)", &error);
    ASSERT_NE(document, nullptr) << error;
    const pugi::xpath_node_set rows = XmlDocument::Select(*document, "/Table/Row[@id>1]/Name", &error);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows.first().node().child_value(), "집");
    EXPECT_STREQ(XmlDocument::SelectSingle(*document, "//Row/@id").attribute().value(), "1");
    EXPECT_FALSE(XmlDocument::SelectSingle(*document, "//Missing"));
}

TEST(XmlDocumentTest, BadDocumentsAndExpressionsGiveAReason) {
    struct Case {
        const char* text;
        const char* reasonPart;
    } cases[] = {{"<a><b></a>", "at byte"},
                 {"", "no root element"},
                 {"just text", "no root element"},
                 {"<a attr=noquotes/>", "at byte"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(XmlDocument::Parse(c.text, &error), nullptr);
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
    auto document = XmlDocument::Parse("<a><b/></a>");
    ASSERT_NE(document, nullptr);
    std::string error;
    EXPECT_TRUE(XmlDocument::Select(*document, "//b[", &error).empty());
    EXPECT_NE(error.find("invalid path expression '//b['"), std::string::npos) << error;
    error.clear();
    EXPECT_TRUE(XmlDocument::Select(*document, "count(//b)", &error).empty()) << "not a node set";
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace Engine
