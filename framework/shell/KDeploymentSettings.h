#pragma once

#include <cstddef>

namespace Oskel {

/// The settings a deployment of the game chooses (not the scene's authored values): where the
/// school server and the test server are, the guest account, the framework's content server and
/// web API, an extra CA file for private certificate authorities, and how many frames a second a
/// window may draw (a school's laptops may want fewer). They are read from the
/// settings file, the environment and the command line (Engine::Settings).
class KDeploymentSettings {
public:
    static constexpr const char* kSchoolServerUrl = "school.server_url";
    static constexpr const char* kTestServerApiUrl = "school.test_server_api_url";
    static constexpr const char* kGuestLoginId = "school.guest_login_id";
    static constexpr const char* kGuestPassword = "school.guest_password";
    static constexpr const char* kContentServerUrl = "content.server_url";
    static constexpr const char* kWebApiBaseUrl = "web.api_base_url";
    static constexpr const char* kCaFile = "tls.ca_file";
    static constexpr const char* kFrameRate = "window.fps";
    static constexpr const char* kWebMaxResponseBytes = "web.max_response_bytes";
    /// The highest frame rate the setting takes.
    static constexpr int kMaximumFrameRate = 1000;

    /// Makes the settings known, with their environment variables, flags and defaults.
    static void Define();
    /// Hands the values in force to the framework (KEngineBase::ContentServerUrl, the web client's
    /// cap on response bodies).
    static void Apply();
    /// The window's frame rate cap in force: a whole number from 0 (follow the display) to
    /// kMaximumFrameRate, empty meaning 0. Anything else is logged as an error and counts as 0.
    static int FrameRate();
    /// The most bytes a web API answer's body may hold (0: no cap): a whole number, empty meaning
    /// the default of 64 MiB. Anything else is logged as an error and the default is kept.
    static std::size_t WebMaxResponseBytes();
};

}  // namespace Oskel
