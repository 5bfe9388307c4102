#pragma once

#include <string>

namespace Oskel {

/// The framework's process-wide settings. Never instantiated.
class KEngineBase {
public:
    KEngineBase() = delete;

    /// Release-build flag; nothing reads it.
    static inline bool GameRelease = false;
    /// The master sound switch: when false the sound manager plays neither music nor effects.
    static inline bool Sound = true;
    /// Base address of the framework's content server. A deployment setting; the default is a
    /// development server on this machine.
    static inline std::string ContentServerUrl = "http://127.0.0.1:5000";
    /// The framework's default data folder.
    static inline std::string TempDataPath = "Assets/Kairo/Data";

    /// ContentServerUrl followed by "/api".
    static std::string ContentServerApiUrl() { return ContentServerUrl + "/api"; }
};

}  // namespace Oskel
