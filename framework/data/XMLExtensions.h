#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/math/Vector3.h"

namespace Oskel {

/// Typed read helpers over the engine's XML document model (pugixml): attributes with defaults,
/// child selection by path expression (Engine::XmlDocument::Select) and node text. Numbers and
/// truth values are read with the engine's invariant parsers. Out results are pointers, so a
/// default value and a result never share an overload.
class XMLExtensions {
public:
    XMLExtensions() = delete;

    static bool HasAttribute(const pugi::xml_node& node, std::string_view name);
    /// The attribute's text; "" when absent.
    static std::string GetAttr(const pugi::xml_node& node, std::string_view name);
    /// True and the text in `result` when present; false, `result` untouched, otherwise.
    static bool GetAttr(const pugi::xml_node& node, std::string_view name, std::string* result);
    /// Absent: the default; present: the parsed value, false or 0 when it does not parse.
    static bool GetAttrBool(const pugi::xml_node& node, std::string_view name, bool defaultValue);
    static int GetAttrInt(const pugi::xml_node& node, std::string_view name, int defualtValue);
    static float GetAttrFloat(const pugi::xml_node& node, std::string_view name, float defaultValue);
    /// False when absent; otherwise whether the text parsed (the value, or false or 0, in `result`).
    static bool GetAttrBool(const pugi::xml_node& node, std::string_view name, bool* result);
    static bool GetAttrInt(const pugi::xml_node& node, std::string_view name, int* result);
    static bool GetAttrFloat(const pugi::xml_node& node, std::string_view name, float* result);
    /// Absent: `dv`; present: the text cut at spaces (empty pieces kept), `dv` with fewer than three
    /// pieces, else the first three as floats (0 for a piece that is not a number).
    static Engine::Vector3 GetAttrVector3(const pugi::xml_node& node, std::string_view name,
                                          const Engine::Vector3& dv);
    /// False when absent; otherwise the same parse into `dv`, true when there were three pieces.
    static bool GetAttrVector3(const pugi::xml_node& node, std::string_view name, Engine::Vector3* dv);
    static Engine::Vector3 GetAttrVector3(const pugi::xml_node& node, std::string_view name) {
        return GetAttrVector3(node, name, Engine::Vector3::zero);
    }
    /// Always the zero vector; nothing reads hexadecimal colours this way.
    static Engine::Vector3 GetAttrHexColor(std::string_view strValue);

    /// The first node / all nodes the path expression `name` selects from `node` (a plain name:
    /// the child elements of that name); an empty node / none when nothing or the expression is
    /// invalid.
    static pugi::xml_node GetChild(const pugi::xml_node& node, const std::string& name);
    static std::vector<pugi::xml_node> GetChilds(const pugi::xml_node& node, const std::string& name);
    /// The text inside the first node `nodeName` selects, all of it; `defaultValue` when none.
    static std::string GetNodeValue(const pugi::xml_node& node, const std::string& nodeName,
                                    std::string_view defaultValue);
    /// The text inside the node's first child, white space trimmed; "" without children.
    static std::string GetNodeValue(const pugi::xml_node& node);
};

}  // namespace Oskel
