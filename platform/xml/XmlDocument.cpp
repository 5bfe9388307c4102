/*
 * Turns XML text into pugixml trees, writes trees back as text, and runs XPath queries whose
 * failures come back as strings. Writing is one recursive walk over a single growing string:
 * AppendNode picks the form by node type, and AppendChildren calls it again for each child that is
 * not plain text. Escaping is chosen by place, since a parser treats white space in text and in
 * attribute values differently. Nothing is kept between calls, so Parse, Write and Select can be
 * used in any order.
 */
#include "platform/xml/XmlDocument.h"

#include <cstring>
#include <exception>

namespace Engine {

namespace {

// The characters XML counts as white space; a parser drops text made only of them as indentation.
bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Writes the decimal code, so a tab becomes "&#9;". The cast keeps a byte above 127 from turning
// negative where char is signed.
void AppendReference(std::string& out, char c) {
    out += "&#";
    out += std::to_string(static_cast<unsigned char>(c));
    out += ';';
}

void AppendText(std::string& out, const char* text) {
    // Decided before the first character is written, because each space's form depends on the
    // whole text: " a" stays as it is, while a lone space becomes "&#32;". Empty text counts as
    // not white and writes nothing.
    const bool allWhiteSpace = *text != '\0' && [&] {
        for (const char* c = text; *c != '\0'; ++c) {
            if (!IsWhiteSpace(*c))
                return false;
        }
        return true;
    }();
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // A parser turns a carriage return into a line break.
            case '\r':
                AppendReference(out, *c);
                break;
            default:
                if (allWhiteSpace)
                    AppendReference(out, *c);
                else
                    out += *c;
        }
    }
}

// AppendAttributes puts the value between double quotes, so a double quote must be escaped and a
// single quote can stay. Plain spaces are kept as they are.
void AppendAttributeValue(std::string& out, const char* value) {
    for (const char* c = value; *c != '\0'; ++c) {
        switch (*c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // A parser turns these into spaces in attribute values.
            case '\t':
            case '\n':
            case '\r':
                AppendReference(out, *c);
                break;
            default:
                out += *c;
        }
    }
}

void AppendAttributes(std::string& out, const pugi::xml_node& node) {
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        out += ' ';
        out += attribute.name();
        out += "=\"";
        AppendAttributeValue(out, attribute.value());
        out += '"';
    }
}

void AppendNode(std::string& out, const pugi::xml_node& node);

// Text nodes side by side (the parser leaves two where a comment stood between them) read back as
// one, so they are written as one: whether the text is all white space is a property of the whole.
void AppendChildren(std::string& out, const pugi::xml_node& node) {
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        // Only plain text is gathered. A CDATA section goes through AppendNode and so stays a
        // section of its own.
        if (child.type() == pugi::node_pcdata) {
            text += child.value();
            continue;
        }
        // The gathered text stands before this child, so it must be written first to keep the
        // document's order. With nothing gathered this adds nothing.
        AppendText(out, text.c_str());
        text.clear();
        AppendNode(out, child);
    }
    AppendText(out, text.c_str());
}

void AppendNode(std::string& out, const pugi::xml_node& node) {
    switch (node.type()) {
        case pugi::node_document:
            AppendChildren(out, node);
            break;
        case pugi::node_element:
            out += '<';
            out += node.name();
            AppendAttributes(out, node);
            out += '>';
            {
                // The length just after the start tag's '>' shows later whether the children wrote
                // anything.
                const std::size_t open = out.size();
                AppendChildren(out, node);
                // Children that write nothing (text cut short by a "&#0;") read back as none.
                if (out.size() == open) {
                    // Nothing followed the start tag, so the last character is still its '>':
                    // "<a>" becomes "<a/>".
                    out.back() = '/';
                    out += '>';
                    break;
                }
            }
            out += "</";
            out += node.name();
            out += '>';
            break;
        case pugi::node_pcdata:
            AppendText(out, node.value());
            break;
        case pugi::node_cdata: {
            // "]]>" would end the section: it is split across two.
            out += "<![CDATA[";
            const char* value = node.value();
            // Each cut falls after the two brackets, leaving '>' to open the next section: "x]]>y"
            // is written as "<![CDATA[x]]]]><![CDATA[>y]]>".
            while (const char* end = std::strstr(value, "]]>")) {
                out.append(value, end + 2);
                out += "]]><![CDATA[";
                value = end + 2;
            }
            out += value;
            out += "]]>";
            break;
        }
        case pugi::node_comment:
            out += "<!--";
            out += node.value();
            out += "-->";
            break;
        case pugi::node_pi:
        case pugi::node_declaration:
            out += "<?";
            out += node.name();
            // pugixml keeps a declaration's data as attributes but a processing instruction's as
            // one string, so the two are written differently.
            if (node.type() == pugi::node_declaration) {
                AppendAttributes(out, node);
            } else if (*node.value() != '\0') {
                out += ' ';
                out += node.value();
            }
            out += "?>";
            break;
        case pugi::node_doctype:
            out += "<!DOCTYPE ";
            out += node.value();
            out += '>';
            break;
        // An empty node handle writes nothing, so Write returns an empty string for it.
        case pugi::node_null:
            break;
    }
}

}  // namespace

std::unique_ptr<pugi::xml_document> XmlDocument::Parse(std::string_view text, std::string* error) {
    auto document = std::make_unique<pugi::xml_document>();
    // load_buffer works on its own copy, so `text` need not outlive the returned document.
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default);
    // Tested before the general failure so that a missing root gets this wording, without a byte
    // offset.
    if (result.status == pugi::status_no_document_element) {
        if (error != nullptr)
            *error = "the document has no root element";
        return nullptr;
    }
    if (!result) {
        if (error != nullptr) {
            *error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
        }
        return nullptr;
    }
    // Makes sure that a document handed back has a root element.
    if (!document->document_element()) {
        if (error != nullptr)
            *error = "the document has no root element";
        return nullptr;
    }
    return document;
}

std::string XmlDocument::Write(const pugi::xml_node& node) {
    std::string out;
    AppendNode(out, node);
    return out;
}

pugi::xpath_node_set XmlDocument::Select(const pugi::xml_node& context, const std::string& xpath,
                                         std::string* error) {
    try {
        // Both steps can throw: the constructor on bad syntax, the evaluation when the expression
        // yields something other than nodes, such as "count(a)".
        const pugi::xpath_query query(xpath.c_str());
        return query.evaluate_node_set(context);
    } catch (const pugi::xpath_exception& failure) {
        // xpath_exception derives from std::exception, so its handler has to come first.
        if (error != nullptr)
            *error = std::string("invalid path expression '") + xpath + "': " + failure.what();
    } catch (const std::exception& failure) {
        if (error != nullptr)
            *error = std::string("cannot evaluate '") + xpath + "': " + failure.what();
    }
    // Reached only after a failure. A query that matches nothing also gives an empty set, so only
    // `error` tells the two apart, and it is left untouched on success.
    return {};
}

pugi::xpath_node XmlDocument::SelectSingle(const pugi::xml_node& context, const std::string& xpath,
                                           std::string* error) {
    const pugi::xpath_node_set nodes = Select(context, xpath, error);
    // first() finds the earliest node in document order even when the set is unsorted, which
    // taking element 0 would not.
    return nodes.empty() ? pugi::xpath_node() : nodes.first();
}

}  // namespace Engine
