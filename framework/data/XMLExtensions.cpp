/*
 * Reads typed values out of pugixml nodes. Attribute getters look the attribute up through one
 * helper, then parse its text; the overloads taking a default return a value, and those taking a
 * pointer report success. Child getters run a path expression, and node text is gathered
 * recursively from what they select. The nodes returned are handles into the caller's document, so
 * they are usable only while it lives.
 */
#include "framework/data/XMLExtensions.h"

#include <optional>

#include "framework/util/KUtil.h"
#include "platform/text/NumberParse.h"
#include "platform/text/Utf8.h"
#include "platform/xml/XmlDocument.h"

namespace Oskel {

namespace {

// pugixml wants a null-terminated name, which a string_view does not promise, hence the temporary
// string.
pugi::xml_attribute Attribute(const pugi::xml_node& node, std::string_view name) {
    return node.attribute(std::string(name).c_str());
}

/// All the text inside `node`: its own when it is text, else its descendants' in document order.
std::string InnerText(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        return node.value();
    }
    // Text on both sides of a nested element is joined without a separator: `x`, then an element
    // holding `y`, then `z` gives "xyz". A node with neither text nor children adds nothing.
    std::string text;
    for (const pugi::xml_node& child : node.children()) {
        text += InnerText(child);
    }
    return text;
}

/// The first three pieces of `text` cut at spaces as floats (0 for a piece that is not a number);
/// nothing with fewer than three pieces.
std::optional<Engine::Vector3> ParseVector(std::string_view text) {
    // Parsing into a local keeps a half-filled vector from reaching the caller when the parse
    // fails.
    Engine::Vector3 parsed;
    if (!KUtil::TryParse(text, parsed, ' ')) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

bool XMLExtensions::HasAttribute(const pugi::xml_node& node, std::string_view name) {
    // Tests the attribute's presence, not its content: one with an empty value still counts.
    return static_cast<bool>(Attribute(node, name));
}

std::string XMLExtensions::GetAttr(const pugi::xml_node& node, std::string_view name) {
    // A missing attribute is a null handle whose value is "", so the result cannot tell missing
    // from empty; the overload with a pointer can.
    return Attribute(node, name).value();
}

bool XMLExtensions::GetAttr(const pugi::xml_node& node, std::string_view name, std::string* result) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    if (!attribute) {
        return false;
    }
    *result = attribute.value();
    return true;
}

bool XMLExtensions::GetAttrBool(const pugi::xml_node& node, std::string_view name, bool defaultValue) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    return attribute ? Engine::ParseBool(attribute.value()).value_or(false) : defaultValue;
}

int XMLExtensions::GetAttrInt(const pugi::xml_node& node, std::string_view name, int defualtValue) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    // The default covers absence only: with a default of 5, an attribute holding "x" gives 0, not
    // 5. The boolean and float versions follow the same rule.
    return attribute ? Engine::ParseInt(attribute.value()).value_or(0) : defualtValue;
}

float XMLExtensions::GetAttrFloat(const pugi::xml_node& node, std::string_view name, float defaultValue) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    return attribute ? Engine::ParseFloat(attribute.value()).value_or(0.0f) : defaultValue;
}

bool XMLExtensions::GetAttrBool(const pugi::xml_node& node, std::string_view name, bool* result) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    if (!attribute) {
        return false;
    }
    // The result is written even when parsing fails, so a value the caller put there beforehand
    // survives only a missing attribute. The integer and float overloads below do the same.
    const std::optional<bool> parsed = Engine::ParseBool(attribute.value());
    *result = parsed.value_or(false);
    return parsed.has_value();
}

bool XMLExtensions::GetAttrInt(const pugi::xml_node& node, std::string_view name, int* result) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    if (!attribute) {
        return false;
    }
    const std::optional<int> parsed = Engine::ParseInt(attribute.value());
    *result = parsed.value_or(0);
    return parsed.has_value();
}

bool XMLExtensions::GetAttrFloat(const pugi::xml_node& node, std::string_view name, float* result) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    if (!attribute) {
        return false;
    }
    const std::optional<float> parsed = Engine::ParseFloat(attribute.value());
    *result = parsed.value_or(0.0f);
    return parsed.has_value();
}

Engine::Vector3 XMLExtensions::GetAttrVector3(const pugi::xml_node& node, std::string_view name,
                                              const Engine::Vector3& dv) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    if (!attribute) {
        return dv;
    }
    // Unlike the single-number getters, a present but too short text such as "1 2" falls back to
    // `dv`.
    return ParseVector(attribute.value()).value_or(dv);
}

bool XMLExtensions::GetAttrVector3(const pugi::xml_node& node, std::string_view name, Engine::Vector3* dv) {
    const pugi::xml_attribute attribute = Attribute(node, name);
    if (!attribute) {
        return false;
    }
    const std::optional<Engine::Vector3> parsed = ParseVector(attribute.value());
    // On a failed parse `dv` keeps its old value, where the single-number overloads would store 0.
    if (parsed) {
        *dv = *parsed;
    }
    return parsed.has_value();
}

Engine::Vector3 XMLExtensions::GetAttrHexColor(std::string_view /*strValue*/) {
    return Engine::Vector3::zero;
}

pugi::xml_node XMLExtensions::GetChild(const pugi::xml_node& node, const std::string& name) {
    // A path can also select an attribute; its result carries no node, so the caller then gets an
    // empty one.
    return Engine::XmlDocument::SelectSingle(node, name).node();
}

std::vector<pugi::xml_node> XMLExtensions::GetChilds(const pugi::xml_node& node, const std::string& name) {
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xpath_node& selected : Engine::XmlDocument::Select(node, name)) {
        // Drops attribute matches, which have no node, so the list can be shorter than the
        // selection.
        if (selected.node()) {
            nodes.push_back(selected.node());
        }
    }
    return nodes;
}

std::string XMLExtensions::GetNodeValue(const pugi::xml_node& node, const std::string& nodeName,
                                        std::string_view defaultValue) {
    const pugi::xml_node selected = GetChild(node, nodeName);
    // The default stands in for a missing node only; an element that exists but holds no text
    // gives "".
    return selected ? InnerText(selected) : std::string(defaultValue);
}

std::string XMLExtensions::GetNodeValue(const pugi::xml_node& node) {
    // Later children are ignored: with the text "a" followed by an element holding "b", the result
    // is "a".
    const pugi::xml_node first = node.first_child();
    return first ? std::string(Engine::Utf8::Trim(InnerText(first))) : std::string();
}

}  // namespace Oskel
