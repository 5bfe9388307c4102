#pragma once

#include <string>
#include <string_view>

#include "apps/school-server/Answer.h"
#include "apps/school-server/FaultSwitch.h"

namespace SchoolServer {

/// "POST /control/faults" with the form fields "mode" (a FaultSwitch mode) and "token": switches
/// the server's fault at run time, for tests. It answers only requests from this machine that
/// carry the control token, {"code":1,"mode":"<mode>"}; another machine or a wrong token gets
/// 403 and a malformed request 400, each with the error body, and the fault stays as it was.
class ControlEndpoint {
public:
    static constexpr std::string_view kPath = "/control/faults";

    ControlEndpoint(FaultSwitch& faults, std::string token) : faults_(faults), token_(std::move(token)) {}

    /// `remoteAddress` as the listener gives it ("127.0.0.1", "::1").
    Answer Handle(std::string_view remoteAddress, std::string_view method, std::string_view body);

    /// 127.0.0.0/8 or ::1.
    static bool IsLoopback(std::string_view address);

private:
    FaultSwitch& faults_;
    const std::string token_;
};

}  // namespace SchoolServer
