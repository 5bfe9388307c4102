#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Where a setting's value came from; later sources win.
enum class SettingSource { Default, File, Environment, CommandLine };

/// What a setting's value must be. Every value is one line of text: well-formed UTF-8 without
/// control characters. An empty value means "not set" and is taken only by a setting whose
/// default is empty.
enum class SettingKind {
    Text,
    /// An absolute http:// or https:// URL: a host (name, IPv4 or [IPv6]), an optional port from 1
    /// to 65535, then path and query in URL characters (percent-encoded beyond ASCII); no user
    /// name or password, no fragment.
    HttpUrl,
    /// The path of a regular file that can be opened for reading.
    ReadableFile,
};

/// One known setting.
struct SettingDefinition {
    std::string key;          ///< "school.server_url": the name in the settings file
    std::string environment;  ///< "PENNYROAD_SCHOOL_SERVER_URL"
    std::string flag;         ///< "school-server-url": the command-line option, without dashes
    std::string description;
    std::string defaultValue;
    bool secret = false;  ///< never written to the log or shown; only whether it is set
    SettingKind kind = SettingKind::Text;
};

/// Deployment settings: defaults, then a key=value file, then the environment, then flags. The
/// file has one `key = value` per line; blank lines and lines starting with '#' are skipped; the
/// value runs to the end of the line, trimmed. A malformed line or an unknown key is reported with
/// the file name and line number and skipped; the rest of the file still counts. A value that is
/// not of its setting's kind is refused from any source with one error naming where it came from,
/// the key and the value (quoted, with anything that would not print escaped; a secret's value is
/// never shown), and the value in force stays.
class Settings {
public:
    /// Known settings; registering a key twice replaces its definition.
    static void Define(SettingDefinition definition);
    static const std::vector<SettingDefinition>& Definitions();
    static const SettingDefinition* Find(std::string_view key);

    /// The value in force: the last source that set it, else the default. Unknown keys give "".
    static std::string Get(std::string_view key);
    static SettingSource SourceOf(std::string_view key);
    /// Sets a known key from `source`; a source below the one already in force changes nothing
    /// (so a file read after the environment cannot undo it). False for an unknown key and for a
    /// value of the wrong kind, which is logged as coming from `origin` (by default the source's
    /// own name for it: "--flag", "$VARIABLE", "settings file").
    static bool Set(std::string_view key, std::string value, SettingSource source,
                    std::string_view origin = {});
    /// Why `value` is not of `definition`'s kind; empty when it is. The reason never quotes the
    /// value.
    static std::string Check(const SettingDefinition& definition, std::string_view value);
    /// `text` in double quotes for a log line: backslashes and quotes escaped, control characters
    /// and bytes that are not UTF-8 as escapes ("\n", "\x1b", "\xff", "\u0085").
    static std::string Quote(std::string_view text);

    /// $XDG_CONFIG_HOME/pennyroad/pennyroad.conf, else ~/.config/pennyroad/pennyroad.conf.
    static std::filesystem::path DefaultFile();
    /// Reads a settings file. A missing file is no error when `required` is false (the default
    /// file is optional); an unreadable or missing required file logs an error and returns false.
    static bool LoadFile(const std::filesystem::path& path, bool required);
    /// Reads the environment variable of every defined setting that has one.
    static void LoadEnvironment();

    /// "key = value (source)" lines for the log: secrets show only "(set)" or "(not set)".
    static std::vector<std::string> Describe();

    /// Back to the defaults (tests).
    static void ResetValues();
};

}  // namespace Engine
