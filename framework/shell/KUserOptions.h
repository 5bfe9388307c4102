#pragma once

#include <filesystem>
#include <string>

namespace Oskel {

/// What the player chose in the options and keeps between runs: the music and effect volumes,
/// large text, and pausing when the window loses the focus. Kept as `key = value` lines in
/// options.conf of the configuration folder ($XDG_CONFIG_HOME/pennyroad, else
/// ~/.config/pennyroad).
///
/// A missing file gives the defaults. A file that cannot be read, or whose lines are not all
/// known keys with values of their kind (volumes 0 to 1, switches true or false), gives one error
/// line naming the file and what is wrong, and the defaults: a damaged file never stops the game.
/// Saving writes a temporary file beside it and renames it over the old one, so a crash mid-write
/// leaves the old options, never half a file. Main thread only.
class KUserOptions {
public:
    float MusicVolume = 1.0f;
    float EffectVolume = 1.0f;
    /// Labels grow by up to kLargeTextScale, as far as their boxes allow (Engine::Text).
    bool LargeText = false;
    bool PauseOnFocusLoss = true;

    static constexpr float kLargeTextScale = 1.25f;

    bool operator==(const KUserOptions&) const = default;

    /// $XDG_CONFIG_HOME/pennyroad/options.conf, else ~/.config/pennyroad/options.conf; empty when
    /// neither folder is known.
    static std::filesystem::path DefaultFile();
    static KUserOptions Load(const std::filesystem::path& file);
    /// False (with an error line) when the file cannot be written.
    bool Save(const std::filesystem::path& file) const;
    /// The file's text.
    std::string Write() const;

    /// The run's options: loaded from File() on first use.
    static KUserOptions& Current();
    /// Writes Current() to File().
    static bool SaveCurrent();
    /// Puts Current()'s text size in force (the reader's scale of every label).
    static void ApplyTextSize();
    /// Where Current() is read and saved: DefaultFile() unless set.
    static std::filesystem::path File();
    /// Reads the run's options from `file` from now on (tests, a portable install); empty goes
    /// back to DefaultFile().
    static void SetFile(std::filesystem::path file);
};

}  // namespace Oskel
