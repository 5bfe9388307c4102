#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace SchoolServer {

/// The pupil's star progress document: {"grade1":{"stage1":[3,2,0,0,0,0]}}, one array of star
/// counts per grade and stage, with whatever other members the game keeps beside them.
class StarDocument {
public:
    /// Nesting deeper than this is no progress document, and would cost the server's stack.
    static constexpr int kMostDepth = 16;

    /// The document in `text` when it is a JSON object within kMostDepth; none otherwise.
    static std::optional<nlohmann::ordered_json> Parse(std::string_view text);

    /// The document to keep when the pupil uploads `received` over `stored`: stars never go down,
    /// so each star count is the higher of the two (a count only one side has is kept); every
    /// other member is the received one, and members only the stored document has are kept.
    static nlohmann::ordered_json Merge(const nlohmann::ordered_json& stored,
                                        const nlohmann::ordered_json& received);

    /// Compact JSON text; text that is not UTF-8 is replaced, never a failure.
    static std::string Text(const nlohmann::ordered_json& document);
};

}  // namespace SchoolServer
