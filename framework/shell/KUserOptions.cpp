/*
 * Reads and writes the player's options as lines of text and holds the one set the running game
 * uses. Load yields either a fully valid set or the defaults, never a mixture, and Write produces
 * the text that Load accepts. Current is loaded on first use from the path that File picks, and
 * SaveCurrent writes it back to that path. Changing a field neither saves it nor resizes labels;
 * SaveCurrent and ApplyTextSize have to be called for that.
 */
#include "framework/shell/KUserOptions.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "framework/data/KFile.h"
#include "framework/shell/KLogger.h"
#include "platform/core/XdgDirectory.h"
#include "platform/ui/Text.h"

namespace Oskel {
namespace {

std::string Trim(const std::string& text) {
    // Carriage return is in the set so that files with Windows line ends read the same.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text must be a number: "0.5x" stops before the end and an empty value fails to parse.
// The finite check is needed for "nan", which would slip through both range comparisons.
std::optional<float> ReadVolume(const std::string& value) {
    float parsed = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(parsed) ||
        parsed < 0.0f || parsed > 1.0f) {
        return std::nullopt;
    }
    return parsed;
}

// Only these exact lower-case words count; "True" or "1" makes Load treat the line as damaged.
std::optional<bool> ReadSwitch(const std::string& value) {
    if (value == "true") {
        return true;
    }
    if (value == "false") {
        return false;
    }
    return std::nullopt;
}

std::string VolumeText(float volume) {
    // Two decimals are all a tenth-step volume needs, and read back exactly as written.
    std::ostringstream out;
    // Precision counts decimals only together with std::fixed, so 1 is written as 1.00.
    out.precision(2);
    out << std::fixed << volume;
    return out.str();
}

// An empty path means that no file was chosen and DefaultFile applies.
std::filesystem::path& ChosenFile() {
    static std::filesystem::path file;
    return file;
}

}  // namespace

std::filesystem::path KUserOptions::DefaultFile() {
    const std::filesystem::path base = Engine::XdgDirectory("XDG_CONFIG_HOME", ".config");
    // An empty base is passed on as it is; appending to it would give a path relative to the
    // working directory.
    return base.empty() ? base : base / "pennyroad" / "options.conf";
}

KUserOptions KUserOptions::Load(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code, exists reports a failure as false instead of throwing, so such a file
    // counts as missing and gives the defaults without a log line.
    if (file.empty() || !std::filesystem::exists(file, error)) {
        return {};
    }
    std::ifstream in(file);
    if (!in) {
        KLogger::WriteError("The options file {0} cannot be read; the default options are used",
                            {file.string()});
        return {};
    }
    KUserOptions options;
    std::string line;
    // Blank and comment lines are counted too, so the number in the error message matches the line
    // in a text editor.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        const auto equals = trimmed.find('=');
        const std::string key = equals == std::string::npos ? trimmed : Trim(trimmed.substr(0, equals));
        // Only the first equals sign splits the line: "music_volume = 0.5 = 1" has the value "0.5
        // = 1", which is then refused.
        const std::string value = equals == std::string::npos ? "" : Trim(trimmed.substr(equals + 1));
        bool known = equals != std::string::npos;
        if (known && (key == "music_volume" || key == "effect_volume")) {
            const auto volume = ReadVolume(value);
            // From here on the flag also says whether the value was valid, so a bad value and an
            // unknown key end in the same error below. A key given twice keeps its last value.
            known = volume.has_value();
            if (known) {
                (key == "music_volume" ? options.MusicVolume : options.EffectVolume) = *volume;
            }
        } else if (known && (key == "large_text" || key == "pause_on_focus_loss")) {
            const auto on = ReadSwitch(value);
            known = on.has_value();
            if (known) {
                (key == "large_text" ? options.LargeText : options.PauseOnFocusLoss) = *on;
            }
        } else {
            known = false;
        }
        if (!known) {
            KLogger::WriteError("The options file {0} is damaged at line {1}; the default options are used",
                                {file.string(), number});
            // Returns a fresh object, dropping the values already read from earlier lines.
            return {};
        }
    }
    // The loop ends at the end of the file and on a read error alike; this tells them apart, so a
    // partly read file is not taken as complete.
    if (in.bad()) {
        KLogger::WriteError("The options file {0} cannot be read; the default options are used",
                            {file.string()});
        return {};
    }
    return options;
}

// The keys must stay the same as those in Load, which rejects the whole file over one key it does
// not know.
std::string KUserOptions::Write() const {
    return "# Pennyroad: the player's options, written by the game\n"
           "music_volume = " +
           VolumeText(MusicVolume) + "\neffect_volume = " + VolumeText(EffectVolume) +
           "\nlarge_text = " + (LargeText ? "true" : "false") +
           "\npause_on_focus_loss = " + (PauseOnFocusLoss ? "true" : "false") + "\n";
}

bool KUserOptions::Save(const std::filesystem::path& file) const {
    if (file.empty()) {
        KLogger::WriteError("The options cannot be saved: there is no configuration folder");
        return false;
    }
    std::error_code error;
    if (file.has_parent_path()) {
        // The error code keeps a file system failure from throwing outside the try block; whether
        // the save succeeded is decided by the write below.
        std::filesystem::create_directories(file.parent_path(), error);
    }
    try {
        // A temporary beside the file, flushed and renamed over it: a crash never leaves half a file.
        KFile::WriteAllText(file.string(), Write());
    } catch (const std::exception& failure) {
        KLogger::WriteError("The options file {0} cannot be written: {1}",
                            {file.string(), std::string(failure.what())});
        return false;
    }
    return true;
}

std::filesystem::path KUserOptions::File() {
    return ChosenFile().empty() ? DefaultFile() : ChosenFile();
}

void KUserOptions::SetFile(std::filesystem::path file) {
    // The path must be stored first, because File reads it. Current is then overwritten in place,
    // so references to it stay valid but unsaved changes are lost.
    ChosenFile() = std::move(file);
    Current() = Load(File());
}

KUserOptions& KUserOptions::Current() {
    static KUserOptions current = Load(File());
    return current;
}

bool KUserOptions::SaveCurrent() {
    return Current().Save(File());
}

void KUserOptions::ApplyTextSize() {
    // Has to be called again after LargeText changes or SetFile loads other options, as neither
    // does it.
    Engine::Text::SetReaderScale(Current().LargeText ? kLargeTextScale : 1.0f);
}

}  // namespace Oskel
