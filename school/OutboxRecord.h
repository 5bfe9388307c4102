#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Oskel::Pennyroad {

/// One request of the outbox: the path under the server's API base and the form fields in the
/// order they are sent, the record's id ("recordId") among them.
struct OutboxRecord {
    using Fields = std::vector<std::pair<std::string, std::string>>;

    std::string recordId;
    std::string path;
    Fields fields;

    /// The value of the field `name`, "" when there is none.
    std::string Field(std::string_view name) const {
        for (const auto& [fieldName, value] : fields) {
            if (fieldName == name) {
                return value;
            }
        }
        return {};
    }
};

}  // namespace Oskel::Pennyroad
