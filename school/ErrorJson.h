#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <boost/describe/class.hpp>

namespace Oskel::Pennyroad {

/// The body the school server sends with an error status: when it happened, the status, what went
/// wrong and the path asked for. Members that are missing or of another type keep their defaults.
struct ErrorJson {
    std::string timestamp;
    int status = 0;
    std::string error;
    std::string path;

    /// The record of `text`, or nothing when it is not a JSON object.
    static std::optional<ErrorJson> Parse(std::string_view text);

    BOOST_DESCRIBE_STRUCT(ErrorJson, (), (timestamp, status, error, path))
};

}  // namespace Oskel::Pennyroad
