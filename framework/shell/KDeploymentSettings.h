#pragma once

namespace Oskel {

/// The settings a deployment of the game chooses (not the scene's authored values): where the
/// school server and the test server are, the guest account, the framework's content server and
/// web API, and an extra CA file for private certificate authorities. They are read from the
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

    /// Makes the settings known, with their environment variables, flags and defaults.
    static void Define();
    /// Hands the values in force to the framework (KEngineBase::ContentServerUrl).
    static void Apply();
};

}  // namespace Oskel
