#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace Engine {

/// Small helpers over pugixml, the engine's XML document model, for outside input: loading from
/// text and XPath selection report errors as text instead of throwing, and writing text that loads
/// back to the same document.
class XmlDocument {
public:
    /// The parsed document, or null when `text` is not well-formed XML (or has no element);
    /// `error`, when given, then receives pugixml's description and the byte offset.
    static std::unique_ptr<pugi::xml_document> Parse(std::string_view text, std::string* error = nullptr);
    /// `node` (a whole document, or one element with what it holds) as compact XML text that Parse
    /// reads back to the same nodes. Unlike pugixml's own save it keeps significant white space:
    /// text that is all white space (which a parser drops as indentation unless it was written as
    /// character references, "<a>&#x20;</a>") is written as character references, as are carriage
    /// returns anywhere, and line breaks and tabs in attribute values, which parsing would turn into
    /// spaces. Nodes that Parse does not keep (comments, processing instructions) are written too.
    static std::string Write(const pugi::xml_node& node);
    /// The nodes `xpath` selects from `context`; empty when the expression is invalid or cannot be
    /// evaluated, with the reason in `error` when given.
    static pugi::xpath_node_set Select(const pugi::xml_node& context, const std::string& xpath,
                                       std::string* error = nullptr);
    /// The first node `xpath` selects (document order), or an empty node.
    static pugi::xpath_node SelectSingle(const pugi::xml_node& context, const std::string& xpath,
                                         std::string* error = nullptr);
};

}  // namespace Engine
