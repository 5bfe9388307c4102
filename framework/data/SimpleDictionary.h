#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Oskel {

/// An ordered text-to-text store for settings-like data, with typed getters, that saves and loads
/// a plain key=value text file: one line per pair, in insertion order, each ended by "\n".
///
/// Numbers are read with the engine's invariant parsers (Engine::ParseInt, ParseFloat, ParseBool),
/// never the process locale. Save writes under the persistent data folder, while Load reads the
/// path it is given: to reload a saved store, pass Load the full path.
class SimpleDictionary {
public:
    /// The value of the key (exact comparison); "" when absent.
    const std::string& Get(std::string_view key) const;
    /// Get parsed as a 32-bit integer / float / boolean; 0 or false when absent or not parseable.
    std::int32_t GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    /// One-digit values with one separator between them: the characters at positions 0, 2, 4, ...
    /// each read as a digit (0 for any other character), into a list of length / 2 + 1 places
    /// ("1,2," gives [1, 2, 0]).
    std::vector<std::int32_t> GetIntArray(std::string_view key) const;
    /// Get cut at `separator` (empty pieces kept), each piece a float; std::invalid_argument for a
    /// piece that is not a number.
    std::vector<float> GetFloatArray(std::string_view name, char separator) const;
    /// Get cut at `compare`, each piece an integer (0 for an empty one). A piece is read again after
    /// each of its characters, so every leading part of it must be an integer: a piece that starts
    /// with a sign or a space, or holds a letter, raises std::invalid_argument.
    std::vector<std::int32_t> GetIntArray(std::string_view name, char compare) const;

    /// Replaces the value of the key, or appends the pair.
    void Set(std::string_view key, std::string_view val);
    /// Removes the pair of that key; nothing when absent.
    void Remove(std::string_view key);
    std::size_t Count() const { return keys.size(); }
    const std::vector<std::string>& Keys() const { return keys; }
    const std::vector<std::string>& Values() const { return values; }

    /// Writes the file form to `fileName` under the persistent data folder, replacing the old file
    /// whole. A pair that would load back otherwise (an empty key, a key with "=", a line break in
    /// a key or value, a key starting with a byte-order mark) and a name that would leave the folder
    /// (absolute, "..", NUL) are refused with an error line, and the old file is kept: false then.
    /// File-system errors are raised.
    bool Save(const std::string& fileName) const;
    /// Empties the store, then reads `fileName` line by line (lines end at "\n", "\r\n" or "\r"):
    /// a line whose first "=" is not its first character sets the text before it to the text after
    /// it; other lines are skipped. A file that cannot be read leaves what was read (nothing, for a
    /// missing one); the error is not raised.
    void Load(const std::string& fileName);

private:
    std::vector<std::string> keys;
    std::vector<std::string> values;
};

}  // namespace Oskel
