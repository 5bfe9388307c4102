#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace SchoolServer {

/// The fields of a form body (application/x-www-form-urlencoded), read with their checks. Each
/// getter checks its field and gives its value; the first field that is missing or malformed
/// is remembered (Error) and later getters give empty values, so an endpoint reads every field
/// and then asks Ok() once. A body with a field given twice, or with too many fields, is
/// malformed as a whole: nothing can tell which of two values the sender meant.
class FormReader {
public:
    static constexpr std::size_t kMostFields = 32;

    explicit FormReader(std::string_view body);

    /// Text of at most `maxBytes` bytes, well-formed UTF-8 without control characters; empty is
    /// allowed only when `allowEmpty`.
    std::string Text(std::string_view name, std::size_t maxBytes, bool allowEmpty = false);
    /// A pupil's user id: 1 to 64 printable ASCII characters (no space).
    std::string Uuid(std::string_view name);
    /// A decimal integer (digits only, an optional '-') within [min, max].
    std::int64_t Integer(std::string_view name, std::int64_t min, std::int64_t max);
    /// A record id: exactly 32 lower-case hex digits.
    std::string RecordId(std::string_view name);
    /// The game's number on the server, which must be 6.
    void GameNumber(std::string_view name);
    /// Any bytes of at most `maxBytes` (a JSON text, checked by its reader).
    std::string Raw(std::string_view name, std::size_t maxBytes);

    /// The rules of Text (without the empty check) and Uuid, for values from elsewhere that must
    /// pass them later (a login id given to add-pupil).
    static bool IsCleanText(std::string_view text, std::size_t maxBytes);
    static bool IsUuid(std::string_view text);

    bool Ok() const { return error_.empty(); }
    /// What was wrong first: "field 'uuid' is missing".
    const std::string& Error() const { return error_; }

private:
    /// The field's value, or null (and the error noted) when it is missing or an error came before.
    const std::string* Find(std::string_view name);
    void Fail(std::string_view name, const std::string& why);

    std::vector<std::pair<std::string, std::string>> fields_;
    std::string error_;
};

}  // namespace SchoolServer
