#pragma once

#include <string_view>

namespace SchoolServer {

/// Whether a secret someone gave (a control token, the teacher's password) is the expected one.
/// It compares digests of the two, so the time taken tells nothing of the secret, not even its
/// length. An empty expected secret matches nothing.
bool SecretsMatch(std::string_view given, std::string_view expected);

}  // namespace SchoolServer
