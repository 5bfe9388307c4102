/*
 * Keeps one process-wide table of setting definitions and another of the values set for them, and
 * decides which source's value is in force. Definitions come first, because loading a file or the
 * environment looks each key up and passes its text to Set. Set has the text checked against the
 * setting's kind and stores it only if its source ranks at least as high as the stored one. Reads
 * take the stored value, or the definition's default when nothing is stored. One mutex guards the
 * stored values, and it is not recursive, so the public calls that lock it must not be made while
 * it is held.
 */
#include "platform/core/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/core/XdgDirectory.h"
#include "platform/log/LogConsole.h"
#include "platform/text/Utf8.h"

namespace Engine {

namespace {

// One stored value. A key without an entry in the map is at its default, so an entry holding empty
// text still overrides a default that is not empty.
struct Value {
    std::string text;
    SettingSource source = SettingSource::Default;
};

struct Store {
    std::mutex mutex;
    std::vector<SettingDefinition> definitions;
    // The transparent comparator lets find take a string_view without building a std::string for
    // each lookup.
    std::map<std::string, Value, std::less<>> values;
};

// Built on first use, so Define can be called from another file's static initialiser, whatever
// order those run in.
Store& TheStore() {
    static Store store;
    return store;
}

// The result is a view into the argument, which must outlive it. '\r' counts as blank so that a
// file with CRLF line ends gives the same values as one with LF.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string_view SourceName(SettingSource source) {
    switch (source) {
        case SettingSource::Default:
            return "default";
        case SettingSource::File:
            return "file";
        case SettingSource::Environment:
            return "environment";
        case SettingSource::CommandLine:
            return "command line";
    }
    // Reached only by a number that is not one of the enumerators.
    return "default";
}

/// C0, DEL and C1: characters that would move or colour a terminal, or break a log line.
bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

/// A host name or IPv4 address: dot-separated labels of letters, digits, '-' and '_' (service
/// names on private networks use it), none empty, none starting or ending with '-'.
bool IsHostName(std::string_view host) {
    while (true) {
        const auto dot = host.find('.');
        const std::string_view label = host.substr(0, dot);
        if (label.empty() || label.front() == '-' || label.back() == '-' ||
            !std::all_of(label.begin(), label.end(),
                         [](char c) { return IsAsciiAlnum(c) || c == '-' || c == '_'; })) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        // After a trailing dot this leaves an empty rest, which the next round refuses as an empty
        // label: "host." fails just as "a..b" does.
        host.remove_prefix(dot + 1);
    }
}

/// Why `url` is not an http(s) URL a client can be pointed at; empty when it is. Written here
/// rather than borrowed from the HTTP client, which sits above the settings and accepts what
/// curl accepts (user names, fragments, spaces) rather than what a deployment should write.
std::string HttpUrlProblem(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return "it is not an http:// or https:// URL";
    }
    const auto authorityEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, authorityEnd);
    const std::string_view tail = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    if (host.find('@') != std::string_view::npos) {
        return "the URL holds a user name or password, which would show in the log";
    }
    std::string_view port;
    bool hasPort = false;
    // Brackets are handled first because an IPv6 address has colons of its own, which the search
    // for a port in the other branch would cut at. For "[::1]:80", `close` is 4, `inside` is "::1"
    // and `after` is ":80".
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        const std::string_view inside = close == std::string_view::npos ? "" : host.substr(1, close - 1);
        if (inside.empty() || !std::all_of(inside.begin(), inside.end(),
                                           [](char c) { return IsHexDigit(c) || c == ':' || c == '.'; })) {
            return "the URL's IPv6 host is malformed";
        }
        // An unclosed bracket has already been refused through the empty `inside`, so `close` is a
        // real position here.
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            return "the URL's IPv6 host is malformed";
        }
        hasPort = !after.empty();
        port = hasPort ? after.substr(1) : "";
    } else {
        // Cuts at the first colon, so "a:1:2" leaves "1:2" as the port, which fails the digit test
        // below.
        const auto colon = host.find(':');
        hasPort = colon != std::string_view::npos;
        port = hasPort ? host.substr(colon + 1) : "";
        host = host.substr(0, colon);
        if (host.empty()) {
            return "the URL has no host";
        }
        if (!IsHostName(host)) {
            return "the URL's host is not a host name or address";
        }
    }
    if (hasPort) {
        // At most five digits reach std::stol, so it can neither throw nor overflow. Anything
        // else, an empty port as in "host:" included, becomes 0 and fails the range test with the
        // same message.
        const bool digits =
            !port.empty() && port.size() <= 5 &&
            std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        const long number = digits ? std::stol(std::string(port)) : 0;
        if (number < 1 || number > 65535) {
            return "the URL's port is not a number from 1 to 65535";
        }
    }
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i];
        if (c == '%') {
            // Both digits must lie inside the tail: in "/%4" the '%' is at 1 and the size is 3, so
            // 1 + 2 is already past the end.
            if (i + 2 >= tail.size() || !IsHexDigit(tail[i + 1]) || !IsHexDigit(tail[i + 2])) {
                return "the URL has a '%' that is not followed by two hex digits";
            }
            // Skips the two digits just checked; the loop's own step moves past the '%'.
            i += 2;
        } else if (c == '#') {
            return "a server URL has no fragment ('#')";
        } else if (!IsAsciiAlnum(c) &&
                   std::string_view("-._~!$&'()*+,;=:@/?").find(c) == std::string_view::npos) {
            return "the URL holds a character that must be percent-encoded";
        }
    }
    return {};
}

// The error_code overload reports a failed lookup as a reason instead of throwing. A relative path
// is taken from the process's working directory.
std::string ReadableFileProblem(std::string_view value) {
    const std::filesystem::path path{std::string(value)};
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        return "no file is there";
    }
    if (!std::filesystem::is_regular_file(status)) {
        return "it is not a regular file";
    }
    // Opening the file is the test itself, since its type says nothing about whether this process
    // may read it.
    if (!std::ifstream(path, std::ios::binary)) {
        return "the file cannot be opened for reading";
    }
    return {};
}

std::string DefaultOrigin(const SettingDefinition& definition, SettingSource source) {
    switch (source) {
        case SettingSource::File:
            return "settings file";
        case SettingSource::Environment:
            return "$" + definition.environment;
        case SettingSource::CommandLine:
            return "--" + definition.flag;
        case SettingSource::Default:
            break;
    }
    return "default";
}

}  // namespace

std::string Settings::Quote(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    auto hex = [&](std::string& out, unsigned value) {
        out += kDigits[(value >> 4) & 0xf];
        out += kDigits[value & 0xf];
    };
    std::string quoted = "\"";
    const Utf8CodePoints points(text);
    for (auto it = points.begin(); it != points.end(); ++it) {
        const char32_t c = *it;
        const std::string_view bytes = text.substr(it.Offset(), it.ByteLength());
        // The decoder yields the replacement character for malformed bytes, but the text may also
        // contain a genuine one. Comparing the source bytes tells them apart: a genuine one is
        // copied as it is, while a stray 0xff is written as \xff.
        if (c == Utf8CodePoints::kReplacement && bytes != "\xEF\xBF\xBD") {
            for (const char byte : bytes) {
                quoted += "\\x";
                hex(quoted, static_cast<unsigned char>(byte));
            }
        } else if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            quoted += "\\x";
            hex(quoted, static_cast<unsigned>(c));
        } else if (IsControl(c)) {
            quoted += "\\u00";
            hex(quoted, static_cast<unsigned>(c));
        } else {
            quoted += bytes;
        }
    }
    quoted += '"';
    return quoted;
}

// The tests run from general to specific, so the kind's own test sees only non-empty, valid UTF-8
// without control characters. The reasons are fixed texts, which lets Set log them for a secret.
std::string Settings::Check(const SettingDefinition& definition, std::string_view value) {
    if (!Utf8::IsValid(value)) {
        return "it is not valid UTF-8";
    }
    for (const char32_t c : Utf8::CodePoints(value)) {
        if (IsControl(c)) {
            return "it holds a control character";
        }
    }
    if (value.empty()) {
        // Empty text passes for every Text setting, whatever its default, and for the other kinds
        // only when their default is empty too.
        return definition.kind == SettingKind::Text || definition.defaultValue.empty()
                   ? std::string()
                   : "it is empty, and this setting cannot be left unset";
    }
    switch (definition.kind) {
        case SettingKind::Text:
            return {};
        case SettingKind::HttpUrl:
            return HttpUrlProblem(value);
        case SettingKind::ReadableFile:
            return ReadableFileProblem(value);
    }
    return {};
}

void Settings::Define(SettingDefinition definition) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    for (auto& existing : store.definitions) {
        if (existing.key == definition.key) {
            existing = std::move(definition);
            return;
        }
    }
    // Growing the vector can move its elements, so a pointer from Find or a reference into
    // Definitions must not be kept across a later Define.
    store.definitions.push_back(std::move(definition));
}

// Returns the live vector rather than a copy, and takes no lock.
const std::vector<SettingDefinition>& Settings::Definitions() {
    return TheStore().definitions;
}

const SettingDefinition* Settings::Find(std::string_view key) {
    for (const auto& definition : TheStore().definitions) {
        if (definition.key == key) {
            return &definition;
        }
    }
    return nullptr;
}

std::string Settings::Get(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (const auto it = store.values.find(key); it != store.values.end()) {
        return it->second.text;
    }
    // Find does not lock the mutex, which is why it can be called while this function holds it.
    const SettingDefinition* definition = Find(key);
    return definition ? definition->defaultValue : std::string();
}

SettingSource Settings::SourceOf(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto it = store.values.find(key);
    return it == store.values.end() ? SettingSource::Default : it->second.source;
}

bool Settings::Set(std::string_view key, std::string value, SettingSource source, std::string_view origin) {
    const SettingDefinition* definition = Find(key);
    if (!definition) {
        return false;
    }
    // The refusal is handled before the lock is taken, because its message calls Get and SourceOf,
    // which lock the same mutex.
    if (const std::string why = Check(*definition, value); !why.empty()) {
        std::string line = (origin.empty() ? DefaultOrigin(*definition, source) : std::string(origin)) +
                           ": setting '" + definition->key + "' ";
        if (definition->secret) {
            // Not even a part of it: the reasons never quote the value.
            line += "refused, its value not shown (" + why + "); it stays as it was";
        } else {
            line += "= " + Quote(value) + " refused (" + why + "); it stays " + Quote(Get(key)) + " (" +
                    std::string(SourceName(SourceOf(key))) + ")";
        }
        LogConsole::Error(line);
        return false;
    }
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // A new entry starts at Default, the lowest source, so the comparison below then holds and the
    // entry is filled at once.
    Value& slot = store.values[std::string(key)];
    // Equal rank replaces, so the last of two lines for one key in a file wins. A file value
    // arriving after an environment value is dropped, yet the call still returns true.
    if (source >= slot.source) {
        slot = {std::move(value), source};
    }
    return true;
}

std::filesystem::path Settings::DefaultFile() {
    const std::filesystem::path base = XdgDirectory("XDG_CONFIG_HOME", ".config");
    // An empty base stays empty instead of becoming a path relative to the working directory;
    // LoadFile treats an empty path as a missing file.
    return base.empty() ? base : base / "pennyroad" / "pennyroad.conf";
}

bool Settings::LoadFile(const std::filesystem::path& path, bool required) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        if (required) {
            LogConsole::Error("Settings file not found: " + path.string());
        }
        return !required;
    }
    std::ifstream in(path);
    if (!in) {
        LogConsole::Error("Settings file cannot be read: " + path.string());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the one an editor
        // shows.
        ++number;
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        const auto equals = text.find('=');
        const std::string where = path.string() + ":" + std::to_string(number);
        if (equals == std::string_view::npos || Trim(text.substr(0, equals)).empty()) {
            LogConsole::Error(where + ": expected key = value");
            continue;
        }
        const std::string key(Trim(text.substr(0, equals)));
        // Tested here because Set refuses an unknown key without logging anything.
        if (!Find(key)) {
            LogConsole::Warning(where + ": unknown setting " + Quote(key) + " ignored");
            continue;
        }
        // The result is not needed: Set has logged a refusal with this position, and the remaining
        // lines are still read.
        Set(key, std::string(Trim(text.substr(equals + 1))), SettingSource::File, where);
    }
    return true;
}

void Settings::LoadEnvironment() {
    for (const auto& definition : Definitions()) {
        if (definition.environment.empty()) {
            continue;
        }
        // A variable that exists but is empty is not null, so it reaches Set as an empty value and
        // can override the file.
        if (const char* value = std::getenv(definition.environment.c_str())) {
            Set(definition.key, value, SettingSource::Environment);
        }
    }
}

std::vector<std::string> Settings::Describe() {
    std::vector<std::string> lines;
    for (const auto& definition : Definitions()) {
        const std::string value = Get(definition.key);
        // For a secret only the emptiness of the value is used, so its text never enters the
        // returned lines.
        const std::string shown =
            definition.secret ? (value.empty() ? "(not set)" : "(set)") : (value.empty() ? "(empty)" : value);
        lines.push_back(definition.key + " = " + shown + " (" +
                        std::string(SourceName(SourceOf(definition.key))) + ")");
    }
    return lines;
}

void Settings::ResetValues() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Definitions stay registered. The sources' ranks go with the values, so a file can again set
    // a key that the command line had held.
    store.values.clear();
}

}  // namespace Engine
