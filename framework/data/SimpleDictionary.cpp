/*
 * Keeps text pairs in two parallel vectors, where a key and its value share an index, so insertion
 * order is kept and a lookup is a linear search. The typed getters go through Get and parse its
 * text on every call. Set is the one place that adds pairs, for callers and for Load alike, which
 * keeps keys unique. Save checks each pair against the way Load cuts lines before it writes the
 * joined text.
 */
#include "framework/data/SimpleDictionary.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "framework/data/KFile.h"
#include "framework/shell/KLogger.h"
#include "platform/host/Application.h"
#include "platform/text/NumberParse.h"

namespace Oskel {

namespace {

// Get returns a reference, so an absent key needs an object that outlives the call.
const std::string kEmpty;

// Gives one piece more than there are separators: "1,,2" cut at "," gives "1", "" and "2", and
// empty text gives a single empty piece. The pieces are views into `text`, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

/// Why a pair cannot be saved so that it loads back the same, or nothing when it can.
const char* Unsavable(std::string_view key, std::string_view value) {
    if (key.empty()) {
        return "an empty key";
    }
    // Load cuts at the first "=", so the key "a=b" with the value "c" would come back as the key
    // "a" with the value "b=c".
    if (key.find('=') != std::string_view::npos) {
        return "a key with \"=\"";
    }
    if (key.find_first_of("\r\n") != std::string_view::npos ||
        value.find_first_of("\r\n") != std::string_view::npos) {
        return "a line break";
    }
    if (key.starts_with("\xEF\xBB\xBF")) {
        return "a key starting with a byte-order mark";
    }
    return nullptr;
}

}  // namespace

// The reference points into `values` when the key is found, so a later Set, Remove or Load can
// invalidate it.
const std::string& SimpleDictionary::Get(std::string_view key) const {
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found == keys.end() ? kEmpty : values[static_cast<std::size_t>(found - keys.begin())];
}

std::int32_t SimpleDictionary::GetInt(std::string_view key) const {
    return Engine::ParseInt(Get(key)).value_or(0);
}

float SimpleDictionary::GetFloat(std::string_view key) const {
    return Engine::ParseFloat(Get(key)).value_or(0.0f);
}

bool SimpleDictionary::GetBool(std::string_view key) const {
    return Engine::ParseBool(Get(key)).value_or(false);
}

std::vector<std::int32_t> SimpleDictionary::GetIntArray(std::string_view key) const {
    const std::string& text = Get(key);
    // Positions are fixed, not searched for: "12,3" reads "1" at 0 and "," at 2, which gives [1,
    // 0, 0]. Empty text still gives one place holding 0.
    std::vector<std::int32_t> result(text.size() / 2 + 1, 0);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        result[i / 2] = Engine::ParseInt(std::string_view(text).substr(i, 1)).value_or(0);
    }
    return result;
}

std::vector<float> SimpleDictionary::GetFloatArray(std::string_view name, char separator) const {
    std::vector<float> result;
    // An absent name does not give an empty list here: Split still hands over one empty piece to
    // parse.
    for (const std::string_view piece : Split(Get(name), separator)) {
        const std::optional<float> number = Engine::ParseFloat(piece);
        if (!number) {
            throw std::invalid_argument("SimpleDictionary: \"" + std::string(piece) + "\" of '" +
                                        std::string(name) + "' is not a number");
        }
        result.push_back(*number);
    }
    return result;
}

std::vector<std::int32_t> SimpleDictionary::GetIntArray(std::string_view name, char compare) const {
    std::vector<std::int32_t> result;
    for (const std::string_view piece : Split(Get(name), compare)) {
        std::int32_t number = 0;
        // The last prefix is the whole piece, so its number is the one kept: "12" reads 1, then
        // 12. An empty piece skips the loop and stays 0, so an absent name gives [0].
        for (std::size_t length = 1; length <= piece.size(); ++length) {
            const std::optional<std::int32_t> leading = Engine::ParseInt(piece.substr(0, length));
            if (!leading) {
                throw std::invalid_argument("SimpleDictionary: \"" + std::string(piece.substr(0, length)) +
                                            "\" of '" + std::string(name) + "' is not an integer");
            }
            number = *leading;
        }
        result.push_back(number);
    }
    return result;
}

void SimpleDictionary::Set(std::string_view key, std::string_view val) {
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found != keys.end()) {
        // Overwriting in place keeps the pair's position, and with it the line order of a saved
        // file.
        values[static_cast<std::size_t>(found - keys.begin())] = val;
        return;
    }
    keys.emplace_back(key);
    values.emplace_back(val);
}

void SimpleDictionary::Remove(std::string_view key) {
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
        return;
    }
    // The index is taken before the erase, which invalidates `found`; both vectors must lose the
    // same position to stay paired.
    const auto index = found - keys.begin();
    keys.erase(found);
    values.erase(values.begin() + index);
}

bool SimpleDictionary::Save(const std::string& fileName) const {
    if (!KFile::IsSafeRelativeName(fileName)) {
        KLogger::WriteError(
            "SimpleDictionary.Save: refused the name \"{0}\": it must stay inside the data folder",
            {Engine::FormatArg(fileName)});
        return false;
    }
    // The whole text is built before the disk is touched, so a refused pair halfway through leaves
    // the old file as it was.
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (const char* problem = Unsavable(keys[i], values[i])) {
            KLogger::WriteError(
                "SimpleDictionary.Save: \"{0}\" not written: pair {1} has {2}, which would load back "
                "otherwise",
                {Engine::FormatArg(fileName), Engine::FormatArg(static_cast<int>(i + 1)),
                 Engine::FormatArg(std::string(problem))});
            return false;
        }
        text += keys[i];
        text += '=';
        text += values[i];
        text += '\n';
    }
    const std::filesystem::path path = Engine::Application::persistentDataPath() / fileName;
    // The name may contain subfolders, which have to exist before the file can be written.
    std::filesystem::create_directories(path.parent_path());
    KFile::WriteAllText(path.string(), text);
    return true;
}

void SimpleDictionary::Load(const std::string& fileName) {
    keys.clear();
    values.clear();
    std::string text;
    try {
        // `text` is assigned once the read has returned in full, so an exception leaves the store
        // empty, as cleared above.
        text = KFile::ReadAllText(fileName);
    } catch (const std::exception&) {
        return;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const std::size_t equals = line.find('=');
        // "a=b=c" sets "a" to "b=c", while "=c" is skipped. Going through Set means a repeated key
        // keeps its first position and takes its last value.
        if (equals != std::string_view::npos && equals >= 1) {
            Set(line.substr(0, equals), line.substr(equals + 1));
        }
        start = end + 1;
        // Steps over the second half of "\r\n". The length test comes first because `end` equals
        // the text size when the last line has no line break.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') {
            ++start;
        }
    }
}

}  // namespace Oskel
