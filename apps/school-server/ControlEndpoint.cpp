/*
 * Lets a local caller switch the server's fault mode through a form post. Handle checks the
 * caller's address, the method, the form, the token and the mode in that order, and the first
 * failure decides the answer.
 */
#include "apps/school-server/ControlEndpoint.h"

#include <optional>

#include "apps/school-server/FormReader.h"
#include "apps/school-server/SecretMatch.h"

namespace SchoolServer {

bool ControlEndpoint::IsLoopback(std::string_view address) {
    if (address == "::1")
        return true;
    // Dotted IPv4 whose first part is 127; the listener gives IPv4-mapped IPv6 as plain IPv4.
    return address.substr(0, 4) == "127." &&
           address.find_first_not_of("0123456789.") == std::string_view::npos;
}

Answer ControlEndpoint::Handle(std::string_view remoteAddress, std::string_view method,
                               std::string_view body) {
    if (!IsLoopback(remoteAddress))
        return Answer::Error(403, "the control endpoint answers this machine only", kPath);
    if (method != "POST")
        return Answer::Error(400, "the control endpoint takes POST requests only", kPath);
    FormReader form(body);
    const std::string token = form.Text("token", 256);
    const std::string modeText = form.Text("mode", 32);
    if (!form.Ok())
        return Answer::Error(400, form.Error(), kPath);
    // Compared before the mode is parsed: a wrong token gets 403 even when the mode is wrong too.
    if (!SecretsMatch(token, token_))
        return Answer::Error(403, "wrong control token", kPath);
    const std::optional<FaultSwitch::Mode> mode = FaultSwitch::Parse(modeText);
    if (!mode)
        return Answer::Error(400, "mode must be none, refuse, 500, slow:MS or drop", kPath);
    // Reached only after every check has passed, so a refused request leaves the current fault in
    // place.
    faults_.Set(*mode);
    nlohmann::ordered_json answer;
    answer["code"] = 1;
    answer["mode"] = FaultSwitch::Name(*mode);
    return Answer::Json(answer);
}

}  // namespace SchoolServer
