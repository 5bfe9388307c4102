/*
 * Turns the text of a scene or prefab file into an immutable document, or into null and a one-line
 * error. Parse wraps ParseDocument, which checks size, JSON syntax, format, version, top-level
 * keys and the type of the tree, and stops at the first failure. Error texts may quote names from
 * the file, so Parse escapes them in one place through OneLine.
 */
#include "platform/scenefile/SceneFileDocument.h"

#include <string>

#include "platform/scenefile/SceneFileJson.h"

namespace Engine {

namespace {

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the rest ("parse error
// at line 3, column 7: syntax error while parsing ...") is what a person fixing the file needs.
std::string WithoutExceptionTag(const char* what) {
    std::string text = what;
    if (!text.empty() && text.front() == '[') {
        // Text without a closing "] " is kept whole; otherwise the bracket and the space after it
        // go too.
        if (const auto close = text.find("] "); close != std::string::npos) {
            text.erase(0, close + 2);
        }
    }
    return text;
}

}  // namespace

// Defined here, where Json is a complete type, as the unique_ptr member needs for deleting it.
SceneFileDocument::~SceneFileDocument() = default;

// Byte 0x1b becomes "\x1b": the high four bits pick '1', the low four 'b'. Backslashes are not
// doubled, so the result is for reading and cannot be reliably reversed.
std::string SceneFileDocument::OneLine(std::string_view message) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line;
    line.reserve(message.size());
    for (const char c : message) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could be negative
        // and pass for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            line += "\\x";
            line += kDigits[byte >> 4];
            line += kDigits[byte & 0xf];
        } else {
            line += c;
        }
    }
    return line;
}

// On success `error` is left untouched, so callers should test the returned pointer.
std::shared_ptr<const SceneFileDocument> SceneFileDocument::Parse(std::string_view text, std::string fileName,
                                                                  std::string& error) {
    auto document = ParseDocument(text, std::move(fileName), error);
    if (!document) {
        error = OneLine(error);
    }
    return document;
}

std::shared_ptr<const SceneFileDocument> SceneFileDocument::ParseDocument(std::string_view text,
                                                                          std::string fileName,
                                                                          std::string& error) {
    // Checked before `fileName` is moved into the document, since the message still needs it. A
    // file of exactly the limit passes.
    if (text.size() > kMaximumFileSize) {
        error = fileName + ": the file is larger than " + std::to_string(kMaximumFileSize) + " bytes";
        return nullptr;
    }
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<SceneFileDocument> document(new SceneFileDocument());
    document->fileName_ = std::move(fileName);
    document->json_ = std::make_unique<Json>();
    nlohmann::json& root = document->json_->root;
    try {
        root = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& failure) {
        error = document->fileName_ + ": JSON " + WithoutExceptionTag(failure.what());
        return nullptr;
    }
    const std::string& name = document->fileName_;
    if (!root.is_object()) {
        error = name + ": the file must hold a JSON object";
        return nullptr;
    }
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string()) {
        error = name + ": \"format\" must be \"pennyroad-prefab\" or \"pennyroad-scene\"";
        return nullptr;
    }
    const std::string& formatName = format->get_ref<const std::string&>();
    const char* treeKey = nullptr;
    if (formatName == "pennyroad-prefab") {
        document->kind_ = Kind::Prefab;
        treeKey = "root";
    } else if (formatName == "pennyroad-scene") {
        document->kind_ = Kind::Scene;
        treeKey = "roots";
    } else {
        error = name + ": unknown format \"" + formatName + "\"";
        return nullptr;
    }
    const auto version = root.find("version");
    // The type test comes first, so a string cannot make get throw; 1.0 is refused too, as it
    // parses as a floating-point number.
    if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
        error = name + ": \"version\" must be " + std::to_string(kVersion);
        return nullptr;
    }
    // Only the tree key of the chosen format is accepted, so a prefab holding "roots" fails here,
    // as does a misspelled key.
    for (const auto& [key, value] : root.items()) {
        if (key != "format" && key != "version" && key != treeKey) {
            error = name + ": unknown key \"" + key + "\" at the top of the file";
            return nullptr;
        }
    }
    const auto tree = root.find(treeKey);
    const bool treeOk =
        tree != root.end() && (document->kind_ == Kind::Prefab ? tree->is_object() : tree->is_array());
    if (!treeOk) {
        error = name + ": \"" + treeKey + "\" must be " +
                (document->kind_ == Kind::Prefab ? "an object" : "an array of objects");
        return nullptr;
    }
    return document;
}

}  // namespace Engine
