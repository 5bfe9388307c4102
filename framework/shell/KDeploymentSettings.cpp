/*
 * Declares the deployment's settings and turns their text into values the program uses. Define
 * registers each one with its names, help text and default. FrameRate and WebMaxResponseBytes
 * parse their setting on each call and fall back to a usable value, with a logged error, when the
 * text is malformed. Apply copies the content server address and the response cap into the classes
 * that use them, so it has to run after the settings have their values.
 */
#include "framework/shell/KDeploymentSettings.h"

#include <charconv>
#include <string>
#include <system_error>

#include "framework/network/KWebClient.h"
#include "framework/shell/KEngineBase.h"
#include "platform/core/Settings.h"
#include "platform/log/LogConsole.h"

namespace Oskel {

void KDeploymentSettings::Define() {
    using Engine::SettingKind;
    using Engine::Settings;
    // The defaults point at the stand-in school server a development machine runs on loopback.
    // Server addresses must be http(s) URLs and the CA file a readable file: anything else is
    // refused where it is given (logged, the value in force kept), before a client is pointed at it.
    Settings::Define({kSchoolServerUrl, "PENNYROAD_SCHOOL_SERVER_URL", "school-server-url",
                      "Base URL of the school content server (an HTTPS origin, no trailing slash)",
                      "https://127.0.0.1:8443", false, SettingKind::HttpUrl});
    Settings::Define({kTestServerApiUrl, "PENNYROAD_TEST_SERVER_API_URL", "test-server-api-url",
                      "API base URL of the test server (an HTTP address ending in /api/)",
                      "http://127.0.0.1:8080/api/", false, SettingKind::HttpUrl});
    Settings::Define({kGuestLoginId, "PENNYROAD_GUEST_LOGIN_ID", "guest-login-id",
                      "Login id of the school server's guest account", "guest", false});
    // No built-in value: the guest password belongs to the deployment and is never logged.
    Settings::Define({kGuestPassword, "PENNYROAD_GUEST_PASSWORD", "guest-password",
                      "Password of the school server's guest account", "", true});
    // The default is whatever KEngineBase::ContentServerUrl holds when Define runs. Apply later
    // overwrites that same variable, so running Define after Apply would take the applied address
    // as the default.
    Settings::Define({kContentServerUrl, "PENNYROAD_CONTENT_SERVER_URL", "content-server-url",
                      "Base address of the framework's content server", KEngineBase::ContentServerUrl, false,
                      SettingKind::HttpUrl});
    Settings::Define({kWebApiBaseUrl, "PENNYROAD_WEB_API_URL", "web-api-url",
                      "Base address of the framework's web API", "", false, SettingKind::HttpUrl});
    Settings::Define({kCaFile, "PENNYROAD_CA_FILE", "ca-file",
                      "Extra certificate authority file (PEM) trusted for HTTPS, for private deployments", "",
                      false, SettingKind::ReadableFile});
    // No kind is given here, so the number is checked when FrameRate reads it.
    Settings::Define({kFrameRate, "PENNYROAD_FPS", "fps",
                      "Frames a second a window draws at most (0: the display's refresh, 60 when it does not "
                      "say)",
                      "0", false});
    // The default is built from the same constant WebMaxResponseBytes falls back to, so the two
    // cannot drift apart.
    Settings::Define({kWebMaxResponseBytes, "PENNYROAD_WEB_MAX_RESPONSE_BYTES", "web-max-response-bytes",
                      "Most bytes the body of a web API answer may hold (0: no cap)",
                      std::to_string(Network::KWebClient::kDefaultMaxResponseBytes), false});
}

int KDeploymentSettings::FrameRate() {
    const std::string text = Engine::Settings::Get(kFrameRate);
    if (text.empty()) {
        return 0;  // left empty: as if not set
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so `stop != end` catches trailing
    // text: "60" gives 60, while "60fps" stops at 'f' and is refused. "-5" parses as an int and is
    // refused by the range check.
    if (error != std::errc() || stop != end || value < 0 || value > kMaximumFrameRate) {
        Engine::LogConsole::Error(std::string("Setting ") + kFrameRate + ": '" + text +
                                  "' is not a whole number of frames a second from 0 to " +
                                  std::to_string(kMaximumFrameRate) + "; the display's refresh is followed");
        return 0;
    }
    return value;
}

std::size_t KDeploymentSettings::WebMaxResponseBytes() {
    const std::string text = Engine::Settings::Get(kWebMaxResponseBytes);
    // Empty text gives the default rather than 0, because 0 would lift the cap.
    if (text.empty()) {
        return Network::KWebClient::kDefaultMaxResponseBytes;
    }
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The target is unsigned, so "-1" fails to parse instead of wrapping to a huge cap, and a
    // number too large for size_t reports an error too. "0" is accepted and returned as it is.
    if (error != std::errc() || stop != end) {
        Engine::LogConsole::Error(std::string("Setting ") + kWebMaxResponseBytes + ": '" + text +
                                  "' is not a whole number of bytes; the default of " +
                                  std::to_string(Network::KWebClient::kDefaultMaxResponseBytes) + " is kept");
        return Network::KWebClient::kDefaultMaxResponseBytes;
    }
    return value;
}

// Both values are copies taken now; a setting changed afterwards does not get through here until
// Apply runs again.
void KDeploymentSettings::Apply() {
    KEngineBase::ContentServerUrl = Engine::Settings::Get(kContentServerUrl);
    Network::KWebClient::SetMaxResponseBytes(WebMaxResponseBytes());
}

}  // namespace Oskel
