/*
 * Keeps setting definitions and the values given to them in one process-wide store, and resolves a
 * key to the value from its highest-ranking source. Definitions come first: Set refuses a key
 * without one, so LoadFile and LoadEnvironment, which both feed Set, take in only keys already
 * registered through Define. Precedence rests on the source stored beside the value, not on the
 * order of the calls.
 */
#include "platform/core/Settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/core/XdgDirectory.h"
#include "platform/log/LogConsole.h"

namespace Engine {

namespace {

struct Value {
    std::string text;
    // Default is the lowest source, so a freshly made slot accepts its first Set from any source.
    SettingSource source = SettingSource::Default;
};

struct Store {
    std::mutex mutex;
    std::vector<SettingDefinition> definitions;
    std::map<std::string, Value, std::less<>> values;
};

Store& TheStore() {
    // Built on first use, so Define can run from another file's static initialiser whatever the
    // order.
    static Store store;
    return store;
}

// Dropping '\r' lets files with CRLF line ends read the same. The result points into `text`, which
// must outlive it.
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
    return "default";
}

}  // namespace

void Settings::Define(SettingDefinition definition) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    for (auto& existing : store.definitions) {
        if (existing.key == definition.key) {
            existing = std::move(definition);
            return;
        }
    }
    // Growing the vector can move its elements, so a pointer kept from Find may dangle once a new
    // key is added.
    store.definitions.push_back(std::move(definition));
}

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
    // Find takes no lock, which lets it run here with the mutex held; one thread cannot lock a
    // std::mutex twice.
    const SettingDefinition* definition = Find(key);
    return definition ? definition->defaultValue : std::string();
}

SettingSource Settings::SourceOf(std::string_view key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto it = store.values.find(key);
    return it == store.values.end() ? SettingSource::Default : it->second.source;
}

bool Settings::Set(std::string_view key, std::string value, SettingSource source) {
    if (!Find(key)) {
        return false;
    }
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    Value& slot = store.values[std::string(key)];
    // Equal ranks replace, so of two file lines with the same key the later wins. Once Environment
    // (2) is in force, a File value (1) is dropped, yet the result is still true because the key
    // is known.
    if (source >= slot.source) {
        slot = {std::move(value), source};
    }
    return true;
}

std::filesystem::path Settings::DefaultFile() {
    const std::filesystem::path base = XdgDirectory("XDG_CONFIG_HOME", ".config");
    // An empty base stays empty, so LoadFile sees a missing file rather than a path relative to
    // the working directory.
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
        ++number;
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        // The first '=' splits the line, so "a = b=c" gives key "a" and value "b=c"; "a =" stores
        // an empty value.
        const auto equals = text.find('=');
        const std::string where = path.string() + ":" + std::to_string(number);
        if (equals == std::string_view::npos || Trim(text.substr(0, equals)).empty()) {
            LogConsole::Error(where + ": expected key = value");
            continue;
        }
        const std::string key(Trim(text.substr(0, equals)));
        if (!Set(key, std::string(Trim(text.substr(equals + 1))), SettingSource::File)) {
            LogConsole::Warning(where + ": unknown setting '" + key + "' ignored");
        }
    }
    return true;
}

void Settings::LoadEnvironment() {
    for (const auto& definition : Definitions()) {
        if (definition.environment.empty()) {
            continue;
        }
        // A variable set to an empty string is not null, so it still overrides the file's value.
        if (const char* value = std::getenv(definition.environment.c_str())) {
            Set(definition.key, value, SettingSource::Environment);
        }
    }
}

std::vector<std::string> Settings::Describe() {
    std::vector<std::string> lines;
    for (const auto& definition : Definitions()) {
        const std::string value = Get(definition.key);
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
    // Definitions stay, so Get falls back to their defaults without registering keys again.
    store.values.clear();
}

}  // namespace Engine
