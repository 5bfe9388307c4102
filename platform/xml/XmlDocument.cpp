#include "platform/xml/XmlDocument.h"

#include <exception>

namespace Engine {

std::unique_ptr<pugi::xml_document> XmlDocument::Parse(std::string_view text, std::string* error) {
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), pugi::parse_default);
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
    if (!document->document_element()) {
        if (error != nullptr)
            *error = "the document has no root element";
        return nullptr;
    }
    return document;
}

pugi::xpath_node_set XmlDocument::Select(const pugi::xml_node& context, const std::string& xpath,
                                         std::string* error) {
    try {
        const pugi::xpath_query query(xpath.c_str());
        return query.evaluate_node_set(context);
    } catch (const pugi::xpath_exception& failure) {
        if (error != nullptr)
            *error = std::string("invalid path expression '") + xpath + "': " + failure.what();
    } catch (const std::exception& failure) {
        if (error != nullptr)
            *error = std::string("cannot evaluate '") + xpath + "': " + failure.what();
    }
    return {};
}

pugi::xpath_node XmlDocument::SelectSingle(const pugi::xml_node& context, const std::string& xpath,
                                           std::string* error) {
    const pugi::xpath_node_set nodes = Select(context, xpath, error);
    return nodes.empty() ? pugi::xpath_node() : nodes.first();
}

}  // namespace Engine
