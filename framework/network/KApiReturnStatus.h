#pragma once

namespace Oskel::Network {

/// The result texts of the web API's response envelope (its element 0).
class KApiReturnStatus {
public:
    KApiReturnStatus() = delete;
    static constexpr const char* OK = "";
    static constexpr const char* NotSupported = "NotSupported";
    static constexpr const char* Error = "Error";
    static constexpr const char* Wrong = "Wrong";
    static constexpr const char* Invalid_ID = "Invalid_ID";
    static constexpr const char* Invalid_Password = "Invalid_Password";
    static constexpr const char* Invalid_2ndPassword = "Invalid_2ndPassword";
    static constexpr const char* Exists = "Exists";
    static constexpr const char* NotExists = "NotExists";
};

}  // namespace Oskel::Network
