/*
 * Parses, merges and prints star documents as ordered_json, which keeps members in insertion
 * order. Merge goes down two levels through MergeMembers: "grade" members that are objects go to
 * MergeGrade, and their "stage" arrays to MergeCounts. Other shared members take the received
 * value whole.
 */
#include "apps/school-server/StarDocument.h"

namespace SchoolServer {

namespace {

using Json = nlohmann::ordered_json;

// With the prefix "grade", "grade12" passes, while "grade" and "grade1a" do not.
bool HasNumberAfter(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : key.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Compares position by position: stored [3,2,0] and received [1,3] give [3,3,0], the last 0 coming
// from the longer stored array. Where either value is not an integer, the received one is taken.
Json MergeCounts(const Json& stored, const Json& received) {
    Json merged = Json::array();
    const std::size_t size = std::max(stored.size(), received.size());
    for (std::size_t i = 0; i < size; ++i) {
        if (i >= received.size()) {
            merged.push_back(stored[i]);
        } else if (i < stored.size() && stored[i].is_number_integer() && received[i].is_number_integer() &&
                   stored[i] > received[i]) {
            merged.push_back(stored[i]);
        } else {
            merged.push_back(received[i]);
        }
    }
    return merged;
}

/// Members of both in the received order, then the ones only `stored` has; `both` decides the
/// value of a member the two share.
template <class Both>
Json MergeMembers(const Json& stored, const Json& received, Both both) {
    Json merged = Json::object();
    for (const auto& [key, value] : received.items()) {
        const auto old = stored.find(key);
        merged[key] = old == stored.end() ? value : both(key, *old, value);
    }
    for (const auto& [key, value] : stored.items()) {
        if (!received.contains(key))
            merged[key] = value;
    }
    return merged;
}

Json MergeGrade(const Json& stored, const Json& received) {
    return MergeMembers(stored, received, [](const std::string& key, const Json& old, const Json& now) {
        if (HasNumberAfter(key, "stage") && old.is_array() && now.is_array())
            return MergeCounts(old, now);
        return now;
    });
}

}  // namespace

std::optional<nlohmann::ordered_json> StarDocument::Parse(std::string_view text) {
    bool tooDeep = false;
    // Returning false only discards the value at hand and the parser reads on, so the flag records
    // the excess depth for the check after parsing.
    const Json::parser_callback_t depthCheck = [&tooDeep](int depth, Json::parse_event_t, Json&) {
        if (depth > kMostDepth)
            tooDeep = true;
        return !tooDeep;
    };
    Json document = Json::parse(text, depthCheck, /*allow_exceptions=*/false);
    if (tooDeep || document.is_discarded() || !document.is_object())
        return std::nullopt;
    return document;
}

nlohmann::ordered_json StarDocument::Merge(const nlohmann::ordered_json& stored,
                                           const nlohmann::ordered_json& received) {
    // Without a stored object there are no members to merge, so the upload is kept as it is.
    if (!stored.is_object())
        return received;
    return MergeMembers(stored, received, [](const std::string& key, const Json& old, const Json& now) {
        if (HasNumberAfter(key, "grade") && old.is_object() && now.is_object())
            return MergeGrade(old, now);
        return now;
    });
}

std::string StarDocument::Text(const nlohmann::ordered_json& document) {
    // An indent of -1 puts everything on one line; dump's default error handler would throw on
    // invalid UTF-8.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace SchoolServer
