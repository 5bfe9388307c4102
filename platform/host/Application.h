#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Engine {

/// Process-wide facts and requests: quitting, the data folders and the launch-link hand-off.
class Application {
public:
    /// Asks the running engine to quit: the quit hooks run at the end of the current frame, then
    /// the loop ends. Without a running engine it does nothing.
    static void Quit();
    /// True while an engine runs and has not quit.
    static bool isPlaying();
    /// The game's window has the keyboard focus (always true without a window). A window host
    /// reports its window's focus here.
    static bool isFocused();
    static void SetFocused(bool focused);

    /// Where the game keeps what it writes: $XDG_DATA_HOME/pennyroad, else ~/.local/share/pennyroad.
    /// The folder is created on first use.
    static std::filesystem::path persistentDataPath();
    /// The game's read-only data: the resource folder once the program has found it.
    static std::filesystem::path dataPath();
    static void SetDataPath(std::filesystem::path path);
    /// Files shipped as they are, read by path: `StreamingAssets` inside the data folder.
    static std::filesystem::path streamingAssetsPath();

    /// The launch link the game was started or re-opened with, "" when none.
    static std::string absoluteURL();
    /// Hands a launch link to the game. Kept until a handler is set, so a link that arrives
    /// before the game is ready is not lost.
    static void OpenLaunchLink(std::string url);
    /// Installs the receiver of launch links; a link already waiting is delivered at once.
    static void SetLaunchLinkHandler(std::function<void(const std::string&)> handler);
};

}  // namespace Engine
