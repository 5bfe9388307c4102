// XML from outside (content feeds, server answers) and XPath expressions: any bytes must parse or
// be refused with a reason, a parsed document must write out to text that parses to the same
// document, and any expression must select or be refused, never throw.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/xml/XmlDocument.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "XmlFuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

// The first line is an XPath expression, the rest the document it runs on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string xpath(input.substr(0, newline));
    const std::string_view text =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    std::string error;
    const auto document = Engine::XmlDocument::Parse(text, &error);
    if (!document) {
        if (error.empty()) {
            Fail("a refusal without a reason", std::string(text));
        }
        // An expression is still checked against an empty context.
        (void)Engine::XmlDocument::Select(pugi::xml_node(), xpath);
        return 0;
    }
    if (!document->document_element()) {
        Fail("a document without an element was accepted", std::string(text));
    }

    const std::string written = Engine::XmlDocument::Write(*document);
    std::string again;
    const auto reread = Engine::XmlDocument::Parse(written, &again);
    if (!reread) {
        Fail("written text does not parse", written + "\n" + again);
    }
    if (Engine::XmlDocument::Write(*reread) != written) {
        Fail("written text parses to another document", written);
    }

    std::string selectError;
    const pugi::xpath_node_set nodes = Engine::XmlDocument::Select(*document, xpath, &selectError);
    if (!nodes.empty() && !selectError.empty()) {
        Fail("a selection both found nodes and failed", xpath + "\n" + selectError);
    }
    const pugi::xpath_node first = Engine::XmlDocument::SelectSingle(*document, xpath);
    if (nodes.empty() != !first) {
        Fail("Select and SelectSingle disagree on whether anything matches", xpath);
    }
    return 0;
}
