/*
 * Checks reading, querying and writing XML through XmlDocument, which works on pugixml trees.
 * Failures show in two ways at once: an empty result (a null document or an empty node set) and a
 * reason in the caller's string. The writing test feeds Write's output back to Parse, since it is
 * the pair together that must keep a document's text.
 */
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
    // The predicate compares the attribute as a number, so only the row with id 2 passes.
    const pugi::xpath_node_set rows = XmlDocument::Select(*document, "/Table/Row[@id>1]/Name", &error);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows.first().node().child_value(), "집");
    // //Row/@id matches two attributes; the single one taken is the first in document order, 1.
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
    // Emptied so that a reason left by the bad syntax above cannot pass for one from the next
    // call, whose expression is valid but yields a number.
    error.clear();
    EXPECT_TRUE(XmlDocument::Select(*document, "count(//b)", &error).empty()) << "not a node set";
    EXPECT_FALSE(error.empty());
}

/// The element's own text, all of its text children together.
std::string DirectText(const pugi::xml_node& element) {
    std::string text;
    for (const pugi::xml_node& child : element.children()) {
        // CDATA sections are nodes of another type and are left out.
        if (child.type() == pugi::node_pcdata)
            text += child.value();
    }
    return text;
}

TEST(XmlDocumentTest, WrittenTextReadsBackToTheSameDocument) {
    struct Case {
        const char* name;
        const char* text;
        const char* written;  // what Write gives for the parsed text
    } cases[] = {
        {"white space written as a reference", "<a>&#x20;</a>", "<a>&#32;</a>"},
        {"white space text beside an element", "<a>&#9;&#10;<b/>&#x20;</a>", "<a>&#9;&#10;<b/>&#32;</a>"},
        {"indentation is no text", "<a>\n  <b> x </b>\n</a>", "<a><b> x </b></a>"},
        {"markup characters", "<a t=\"&lt;&amp;&quot;'\">1 &lt; 2 &amp;&amp; 3 &gt; 2</a>",
         "<a t=\"&lt;&amp;&quot;'\">1 &lt; 2 &amp;&amp; 3 &gt; 2</a>"},
        {"line breaks in attribute values", "<a t=\"x&#10;y&#9;z&#13;\"/>", "<a t=\"x&#10;y&#9;z&#13;\"/>"},
        {"carriage return in text", "<a>x&#13;y</a>", "<a>x&#13;y</a>"},
        // The parser drops the comment and leaves two texts, which read back as one.
        {"text on both sides of a comment", "<a>&#9;<!-- c -->x</a>", "<a>\tx</a>"},
        {"a reference to NUL ends the text", "<a>&#0;x<b/></a>", "<a><b/></a>"},
        {"section holding the end marker", "<a><![CDATA[x]]]]><![CDATA[>y]]></a>",
         "<a><![CDATA[x]]]]><![CDATA[>y]]></a>"},
        {"Korean text", "<이름 값=\"김\">땅</이름>", "<이름 값=\"김\">땅</이름>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto document = XmlDocument::Parse(c.text, &error);
        ASSERT_NE(document, nullptr) << error;
        const std::string written = XmlDocument::Write(*document);
        EXPECT_EQ(written, c.written);
        const auto reread = XmlDocument::Parse(written, &error);
        ASSERT_NE(reread, nullptr) << error;
        // Writing again must change nothing more: &#x20; turns into &#32; once and then stays.
        EXPECT_EQ(XmlDocument::Write(*reread), written);
        // A stable output could still have lost text, so the text is compared too. It is joined
        // because node counts may differ: a tab and an x, two nodes around a comment, come back as
        // one node.
        EXPECT_EQ(DirectText(reread->document_element()), DirectText(document->document_element()));
    }

    // One element alone, and nodes the parser does not keep but a built document may hold.
    pugi::xml_document built;
    pugi::xml_node root = built.append_child("r");
    root.append_child(pugi::node_comment).set_value(" note ");
    pugi::xml_node pi = root.append_child(pugi::node_pi);
    pi.set_name("go");
    pi.set_value("now");
    // Space-only text, which Parse would drop as indentation if it were written plainly; hence the
    // two &#32; expected below.
    root.append_child("s").append_child(pugi::node_pcdata).set_value("  ");
    EXPECT_EQ(XmlDocument::Write(root), "<r><!-- note --><?go now?><s>&#32;&#32;</s></r>");
    EXPECT_EQ(XmlDocument::Write(root.child("s")), "<s>&#32;&#32;</s>");
}

}  // namespace
}  // namespace Engine
