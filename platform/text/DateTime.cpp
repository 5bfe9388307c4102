/*
 * Turns calendar dates and times into one count of milliseconds since 0001-01-01 and back, and
 * writes or reads that count as text under a pattern. Formatting and parsing share one path:
 * ResolvePattern expands one-letter formats, then PatternReader splits the pattern into tokens
 * that each side handles in its own switch. Parsing collects every token first, matches the text
 * into ParsedFields, then fills in missing parts, checks ranges and builds the count. A malformed
 * pattern throws FormatError, while text that does not fit gives an empty optional. No zone or
 * offset is stored, so pattern letters that would show one are refused.
 */
#include "platform/text/DateTime.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "platform/text/FormatError.h"

namespace Engine {
namespace {

// A day is always this long here: there are no leap seconds or clock changes in the count, so
// dividing by it gives the day and the remainder gives the time of day.
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// 0001-01-01 to 1970-01-01, the Unix epoch the system clock counts from.
constexpr std::int64_t kDaysToUnixEpoch = 719'162;
// 0001-01-01 to 10000-01-01: one past the last representable day.
constexpr std::int64_t kDaysToYear10000 = 3'652'059;
// The last millisecond of 9999-12-31. Valid counts run from 0 to this value inclusive.
constexpr std::int64_t kMaxMilliseconds = kDaysToYear10000 * kMillisecondsPerDay - 1;

// Indexed with Sunday as 0, the numbering that the weekday check in ParseWithPattern and the
// lookup in AppendTo both rely on. The short names below must keep the same order.
constexpr std::string_view kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
constexpr std::string_view kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed from 0, so callers subtract 1 from a month number to look a name up and add 1 to an
// index that ReadName found.
constexpr std::string_view kMonthNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
constexpr std::string_view kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kAmDesignator = "AM";
constexpr std::string_view kPmDesignator = "PM";
constexpr std::string_view kEraName = "A.D.";
constexpr std::string_view kShortEraName = "AD";
// Seven digits count units of 100 nanoseconds. The limit also keeps a parsed fraction, at most
// 9,999,999, well inside an int.
constexpr int kMaxFractionDigits = 7;

// Days from 0001-01-01 to the given date of the proleptic Gregorian calendar (after H. Hinnant's
// days_from_civil, with the epoch moved). Expects a valid date.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // The year is taken to start in March, so the leap day is the last day of its year and month
    // lengths before it never shift. January and February therefore belong to the year before.
    const int y = year - (month <= 2 ? 1 : 0);
    // Plain division is enough because y is never negative: the smallest valid date, 0001-01-01,
    // gives y = 0.
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m,
    // following the 31, 30, 31, 30, 31 rhythm. January is m = 10, giving 1532 / 5 = 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years are 146,097 days. For 1970-01-01, era 4 gives 584,388 and dayOfEra is 135,080;
    // their sum 719,468 cancels the first constant and leaves 719,162.
    return std::int64_t{era} * 146'097 + dayOfEra - 719'468 + kDaysToUnixEpoch;
}

struct CivilDate {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, using the same March-based years. Day 0 gives z = 306, yearOfEra
// 0, monthIndex 10, and so January 1st of year 1.
CivilDate CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 306;  // days since 0000-03-01; never negative here
    const std::int64_t era = z / 146'097;
    const std::int64_t dayOfEra = z - era * 146'097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
    // year. Day 1460 of an era, a February 29th, gives 1459 / 365 = 3; without the correction it
    // would give 4.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // March = 0
    // Subtracts the days before this month, using the same 153-based formula as DaysFromCivil. The
    // two must change together or the round trip breaks.
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February were counted in the March-based year before, so the calendar year is
    // one higher.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

// Returns the name and range of the first field that is out of range, or nullptr when all are
// valid. The constructor puts the text in its exception; the other callers only test for nullptr.
const char* InvalidField(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (year < 1 || year > 9999) {
        return "year (1-9999)";
    }
    if (month < 1 || month > 12) {
        return "month (1-12)";
    }
    // Comes after the year and month checks, so a bad month is reported as such and not as a bad
    // day. February 29th passes only in a leap year.
    if (day < 1 || day > DateTime::DaysInMonth(year, month)) {
        return "day (not in that month)";
    }
    if (hour < 0 || hour > 23) {
        return "hour (0-23)";
    }
    if (minute < 0 || minute > 59) {
        return "minute (0-59)";
    }
    if (second < 0 || second > 59) {
        return "second (0-59)";
    }
    if (millisecond < 0 || millisecond > 999) {
        return "millisecond (0-999)";
    }
    return nullptr;
}

// Checks nothing: callers must have passed the fields through InvalidField first, since an excess
// such as hour 25 would silently run into the next day.
std::int64_t ToMilliseconds(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return DaysFromCivil(year, month, day) * kMillisecondsPerDay +
           ((std::int64_t{hour} * 60 + minute) * 60 + second) * 1000 + millisecond;
}

// ---- Patterns -------------------------------------------------------------------------------

bool IsFieldLetter(char c) {
    // 'K' and 'z' count as fields although neither can be shown, so that formatting and parsing
    // refuse them instead of treating them as literal text.
    switch (c) {
        case 'd':
        case 'f':
        case 'F':
        case 'g':
        case 'h':
        case 'H':
        case 'K':
        case 'm':
        case 'M':
        case 's':
        case 't':
        case 'y':
        case 'z':
            return true;
        default:
            return false;
    }
}

// The characters that end a run of plain literal text. A character given meaning in
// PatternReader::Next must be listed here too, or it would be swallowed by the literal before it.
bool IsPatternSpecial(char c) {
    return IsFieldLetter(c) || c == '\'' || c == '"' || c == '%' || c == '\\';
}

// A field (letter repeated `count` times) or a piece of literal text.
struct PatternToken {
    char letter = '\0';  // '\0' for literal text
    int count = 0;
    // A view into the pattern, so a token must not outlive the pattern's characters.
    std::string_view text;
    // Lets parsing tell a plain '.', which may be left out before an 'F' field, from a quoted or
    // escaped one, which may not.
    bool quoted = false;  // literal text that was quoted or escaped
    // Position in the resolved pattern, used in error messages.
    std::size_t offset = 0;
};

// Splits a custom pattern into tokens, throwing FormatError where it is malformed.
class PatternReader {
public:
    explicit PatternReader(std::string_view pattern) : pattern_(pattern) {}

    // Gives the next token, or false at the end of the pattern. A quoted section can produce
    // several tokens, so its end is remembered in quoteEnd_ between calls; outside quotes that
    // member is npos.
    bool Next(PatternToken& token) {
        while (true) {
            if (quoteEnd_ != std::string_view::npos) {
                // The closing quote yields no token of its own, so an empty pair of quotes adds
                // nothing.
                if (pos_ == quoteEnd_) {
                    ++pos_;
                    quoteEnd_ = std::string_view::npos;
                    continue;
                }
                // An escape inside quotes becomes its own token without the backslash. The scan
                // that found the closing quote has already made sure that a character follows.
                if (pattern_[pos_] == '\\') {
                    token = Literal(pos_ + 1, CharLength(pos_ + 1), true);
                    pos_ += 1 + token.text.size();
                    return true;
                }
                // Stops at the next backslash or at the closing quote, whichever is first. With no
                // backslash left, find gives npos and the minimum is the quote.
                const std::size_t end = std::min(pattern_.find('\\', pos_), quoteEnd_);
                token = Literal(pos_, end - pos_, true);
                pos_ = end;
                return true;
            }
            if (pos_ >= pattern_.size()) {
                return false;
            }
            const char c = pattern_[pos_];
            if (IsFieldLetter(c)) {
                // Repeats of one letter form a single field whose length selects its style: "yyyy"
                // is one token with count 4.
                std::size_t end = pos_ + 1;
                while (end < pattern_.size() && pattern_[end] == c) {
                    ++end;
                }
                token = PatternToken{c, static_cast<int>(end - pos_), {}, false, pos_};
                pos_ = end;
                return true;
            }
            switch (c) {
                case '\'':
                case '"': {
                    // Finds the closing quote before giving out any of the quoted text, so an
                    // unclosed quote fails at its opening position. Only the same kind of quote
                    // closes it: \"it's\" holds an apostrophe as text.
                    std::size_t i = pos_ + 1;
                    while (i < pattern_.size() && pattern_[i] != c) {
                        if (pattern_[i] == '\\') {
                            if (i + 1 >= pattern_.size()) {
                                Fail(i, "'\\' at the end of the pattern");
                            }
                            // Steps over the escaped character, so that an escaped quote does not
                            // end the section.
                            ++i;
                        }
                        ++i;
                    }
                    if (i >= pattern_.size()) {
                        Fail(pos_, "quote without a closing quote");
                    }
                    // Nothing is returned yet: the loop goes round again and the quoted branch at
                    // its top produces the text.
                    quoteEnd_ = i;
                    ++pos_;
                    continue;
                }
                // '%' makes a custom pattern out of a single letter, which alone would be read as
                // a standard format: "d" is a whole date but "%d" is just the day number. It
                // covers one letter only, so "%dd" gives two separate fields.
                case '%': {
                    if (pos_ + 1 >= pattern_.size() || pattern_[pos_ + 1] == '%') {
                        Fail(pos_, "'%' must be followed by one pattern letter");
                    }
                    const char letter = pattern_[pos_ + 1];
                    if (IsFieldLetter(letter)) {
                        token = PatternToken{letter, 1, {}, false, pos_ + 1};
                        pos_ += 2;
                        return true;
                    }
                    if (letter == '\'' || letter == '"' || letter == '\\') {
                        Fail(pos_ + 1, "'%' followed by a quote or '\\'");
                    }
                    // Before a character that is not a field letter, '%' disappears and the
                    // character is taken as literal text.
                    token = Literal(pos_ + 1, CharLength(pos_ + 1), true);
                    pos_ += 1 + token.text.size();
                    return true;
                }
                case '\\':
                    if (pos_ + 1 >= pattern_.size()) {
                        Fail(pos_, "'\\' at the end of the pattern");
                    }
                    token = Literal(pos_ + 1, CharLength(pos_ + 1), true);
                    pos_ += 1 + token.text.size();
                    return true;
                default: {
                    // Takes everything up to the next special character as one token. The special
                    // characters are ASCII, so a UTF-8 character is never split here.
                    std::size_t end = pos_ + 1;
                    while (end < pattern_.size() && !IsPatternSpecial(pattern_[end])) {
                        ++end;
                    }
                    token = Literal(pos_, end - pos_, false);
                    pos_ = end;
                    return true;
                }
            }
        }
    }

    // Quotes the pattern after ResolvePattern, so for a one-letter format the message and the
    // offset refer to the expanded text.
    [[noreturn]] void Fail(std::size_t offset, std::string_view what) const {
        throw FormatError("Invalid date-time pattern \"" + std::string(pattern_) + "\" at offset " +
                          std::to_string(offset) + ": " + std::string(what));
    }

private:
    PatternToken Literal(std::size_t offset, std::size_t length, bool quoted) const {
        return PatternToken{'\0', 0, pattern_.substr(offset, length), quoted, offset};
    }

    // Bytes of the UTF-8 character at `offset`, so an escape takes the whole character.
    std::size_t CharLength(std::size_t offset) const {
        // The lead byte of a UTF-8 sequence tells its length: 0xE2, for example, starts three
        // bytes. The minimum keeps a sequence cut off by the end of the pattern within bounds.
        const auto lead = static_cast<unsigned char>(pattern_[offset]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return std::min(length, pattern_.size() - offset);
    }

    std::string_view pattern_;
    std::size_t pos_ = 0;
    std::size_t quoteEnd_ = std::string_view::npos;
};

// The pattern a one-letter standard format stands for under the invariant culture.
std::string_view StandardPattern(char letter) {
    // Upper and lower case differ for some letters ('d' and 'D') and mean the same for others ('m'
    // and 'M'). The results go through PatternReader like any custom pattern, and an unknown
    // letter throws FormatError.
    switch (letter) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            // The zone suffix ("K") is empty for a value without a zone.
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffff";
        case 'r':
        case 'R':
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        case 'U':
            throw FormatError(
                "the date-time format \"U\" converts to universal time, which needs a time zone");
        default:
            throw FormatError("\"" + std::string(1, letter) + "\" is not a valid date-time format");
    }
}

// Empty means the general format 'G', one character is looked up as a standard format, and
// anything longer is already a custom pattern. The returned view is either a string literal or the
// caller's own text.
std::string_view ResolvePattern(std::string_view format) {
    if (format.empty()) {
        return StandardPattern('G');
    }
    if (format.size() == 1) {
        return StandardPattern(format[0]);
    }
    return format;
}

// Never returns; AppendTo and ParseWithPattern both use it, so the same pattern letter is refused
// with the same message either way.
[[noreturn]] void ThrowNoZone(const PatternReader& reader, const PatternToken& token) {
    reader.Fail(token.offset,
                std::string("'") + token.letter + "' shows a time zone, which this date-time does not carry");
}

[[noreturn]] void ThrowTooManyFractionDigits(const PatternReader& reader, const PatternToken& token) {
    reader.Fail(token.offset, std::string("more than ") + std::to_string(kMaxFractionDigits) + " '" +
                                  token.letter + "' in a row");
}

void AppendPadded(std::string& out, int value, int minDigits) {
    // Room for an int with its sign, which takes at most 11 characters.
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    const auto length = static_cast<int>(result.ptr - digits);
    // The width is a minimum: 7 with two digits gives \"07\", while 2024 with three stays
    // \"2024\".
    if (length < minDigits) {
        out.append(static_cast<std::size_t>(minDigits - length), '0');
    }
    out.append(digits, result.ptr);
}

// ---- Parsing --------------------------------------------------------------------------------

bool ReadDigits(std::string_view text, std::size_t& at, int minDigits, int maxDigits, int& value) {
    // Reads greedily up to maxDigits and succeeds when at least minDigits were found. The position
    // and the value are changed even on failure, so a caller must give up then. With minDigits 0,
    // finding no digit is a success with value 0.
    int digits = 0;
    int result = 0;
    while (digits < maxDigits && at < text.size() && text[at] >= '0' && text[at] <= '9') {
        result = result * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    value = result;
    return digits >= minDigits;
}

// Changes only A to Z, so matching does not depend on the process locale.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
}

bool StartsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    // Needs at <= text.size(), because the unsigned subtraction would otherwise wrap round to a
    // huge length.
    if (text.size() - at < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (AsciiLower(text[at + i]) != AsciiLower(word[i])) {
            return false;
        }
    }
    return true;
}

// Index of the longest of `names` that the text continues with (letter case ignored), or -1.
template <std::size_t N>
int ReadName(std::string_view text, std::size_t& at, const std::string_view (&names)[N]) {
    int best = -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (StartsWithIgnoringCase(text, at, names[i]) &&
            (best < 0 || names[i].size() > names[best].size())) {
            best = static_cast<int>(i);
        }
    }
    // The position moves only when a name matched.
    if (best >= 0) {
        at += names[best].size();
    }
    return best;
}

// Fields read so far; -1 until seen. A field seen twice must have the same value both times.
struct ParsedFields {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    int dayOfWeek = -1;
    // Kept apart from the hour because the mark may come before it in the text; the two are
    // combined once everything is read.
    int timeMark = -1;  // 0 AM, 1 PM
    double fraction = -1.0;
    bool twoDigitYear = false;
    bool twelveHour = false;
};

// Relies on -1 never being a parsed value. With \"dd dd\", the text \"05 05\" is accepted and \"05
// 06\" is not.
bool Assign(int& field, int value) {
    if (field == -1) {
        field = value;
        return true;
    }
    return field == value;
}

// Letter case matters here, unlike for names. On a mismatch the characters matched so far stay
// consumed and are counted in `matched`, which the caller needs for the optional point.
bool MatchLiteral(std::string_view text, std::size_t& at, std::string_view literal, std::size_t& matched) {
    matched = 0;
    while (matched < literal.size() && at < text.size() && text[at] == literal[matched]) {
        ++at;
        ++matched;
    }
    return matched == literal.size();
}

// The milliseconds since 0001-01-01 of `text` read with `pattern`, or nothing when it does not match.
std::optional<std::int64_t> ParseWithPattern(std::string_view text, std::string_view pattern,
                                             const DateTime* today) {
    // Must come before ResolvePattern, which would turn an empty pattern into the general format.
    if (pattern.empty()) {
        throw FormatError("the date-time pattern is empty");
    }
    pattern = ResolvePattern(pattern);
    PatternReader reader(pattern);
    // The whole pattern is read before any text is matched, so a malformed pattern throws whatever
    // the text is. The list also lets a literal look ahead at the field after it.
    std::vector<PatternToken> tokens;
    PatternToken token;
    while (reader.Next(token)) {
        if (token.letter == 'z' || token.letter == 'K') {
            ThrowNoZone(reader, token);
        }
        if ((token.letter == 'f' || token.letter == 'F') && token.count > kMaxFractionDigits) {
            ThrowTooManyFractionDigits(reader, token);
        }
        tokens.push_back(token);
    }

    ParsedFields fields;
    std::size_t at = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const PatternToken& t = tokens[i];
        int value = 0;
        switch (t.letter) {
            case '\0': {
                std::size_t matched = 0;
                if (MatchLiteral(text, at, t.text, matched)) {
                    break;
                }
                // "ss.FFF" also accepts a time without the fraction and its point.
                if (!t.quoted && matched + 1 == t.text.size() && t.text.back() == '.' &&
                    i + 1 < tokens.size() && tokens[i + 1].letter == 'F') {
                    // Skips the 'F' field as well, since without the point there is no fraction to
                    // read. The fraction stays unset and adds nothing.
                    ++i;
                    break;
                }
                return std::nullopt;
            }
            case 'y':
                // A single 'y' takes one or two digits; longer runs take exactly as many digits as
                // there are letters, so \"yyyy\" rejects \"824\".
                if (!ReadDigits(text, at, t.count == 1 ? 1 : t.count, t.count == 1 ? 2 : t.count, value) ||
                    !Assign(fields.year, value)) {
                    return std::nullopt;
                }
                fields.twoDigitYear = t.count <= 2;
                break;
            case 'M':
                // \"M\" takes one or two digits and \"MM\" exactly two; three letters read a short
                // name and four or more a full one.
                if (t.count <= 2) {
                    if (!ReadDigits(text, at, t.count, 2, value)) {
                        return std::nullopt;
                    }
                } else {
                    // ReadName gives -1 on a miss, which the added 1 turns into 0, a value no
                    // month has.
                    value = 1 + (t.count == 3 ? ReadName(text, at, kShortMonthNames)
                                              : ReadName(text, at, kMonthNames));
                    if (value == 0) {
                        return std::nullopt;
                    }
                }
                if (!Assign(fields.month, value)) {
                    return std::nullopt;
                }
                break;
            case 'd':
                if (t.count <= 2) {
                    if (!ReadDigits(text, at, t.count, 2, value) || !Assign(fields.day, value)) {
                        return std::nullopt;
                    }
                } else {
                    // A weekday name does not choose a date. It is kept and compared once the full
                    // date is known.
                    value = t.count == 3 ? ReadName(text, at, kShortDayNames) : ReadName(text, at, kDayNames);
                    if (value < 0 || !Assign(fields.dayOfWeek, value)) {
                        return std::nullopt;
                    }
                }
                break;
            case 'h':
            case 'H':
            case 'm':
            case 's': {
                if (!ReadDigits(text, at, t.count == 1 ? 1 : 2, 2, value)) {
                    return std::nullopt;
                }
                // 'h' and 'H' fill the same field, and so must read the same number if a pattern
                // has both.
                int& field = t.letter == 'm' ? fields.minute : t.letter == 's' ? fields.second : fields.hour;
                if (!Assign(field, value)) {
                    return std::nullopt;
                }
                if (t.letter == 'h') {
                    fields.twelveHour = true;
                }
                break;
            }
            case 'f':
            case 'F': {
                const std::size_t begin = at;
                // 'f' demands exactly its count of digits, while 'F' accepts anything from none up
                // to its count.
                if (!ReadDigits(text, at, t.letter == 'f' ? t.count : 0, t.count, value)) {
                    return std::nullopt;
                }
                // Scales by the digits actually read, not by the field length: \"5\" under \"FFF\"
                // is 0.5, the same as \"500\".
                const double fraction =
                    at == begin ? 0.0 : value / std::pow(10.0, static_cast<double>(at - begin));
                if (fields.fraction >= 0.0 && fields.fraction != fraction) {
                    return std::nullopt;
                }
                fields.fraction = fraction;
                break;
            }
            case 't': {
                int mark = -1;
                // A single 't' compares just the first letter, 'A' or 'P'; longer runs need the
                // whole designator. At the end of the text the mark stays -1 and the match fails.
                if (t.count == 1) {
                    if (at < text.size()) {
                        const char c = AsciiLower(text[at]);
                        mark = c == AsciiLower(kAmDesignator[0])   ? 0
                               : c == AsciiLower(kPmDesignator[0]) ? 1
                                                                   : -1;
                        at += mark >= 0 ? 1 : 0;
                    }
                } else if (StartsWithIgnoringCase(text, at, kAmDesignator)) {
                    mark = 0;
                    at += kAmDesignator.size();
                } else if (StartsWithIgnoringCase(text, at, kPmDesignator)) {
                    mark = 1;
                    at += kPmDesignator.size();
                }
                if (mark < 0 || !Assign(fields.timeMark, mark)) {
                    return std::nullopt;
                }
                break;
            }
            // Either spelling of the era is accepted and then dropped, since every representable
            // year belongs to it.
            case 'g':
                if (StartsWithIgnoringCase(text, at, kEraName)) {
                    at += kEraName.size();
                } else if (StartsWithIgnoringCase(text, at, kShortEraName)) {
                    at += kShortEraName.size();
                } else {
                    return std::nullopt;
                }
                break;
            default:
                return std::nullopt;
        }
    }
    // Text left over after the last token is a mismatch, not something to ignore.
    if (at != text.size()) {
        return std::nullopt;
    }

    // Missing parts: no date at all means today; a year alone means its January 1st.
    if (fields.year == -1 || fields.month == -1 || fields.day == -1) {
        // The clock is read only when part of the date is missing and the caller gave no day to
        // use.
        const DateTime now = today != nullptr ? *today : DateTime::Today();
        if (fields.month == -1 && fields.day == -1) {
            if (fields.year == -1) {
                fields.year = now.Year();
                fields.month = now.Month();
                fields.day = now.Day();
                fields.twoDigitYear = false;
            } else {
                fields.month = 1;
                fields.day = 1;
            }
        } else {
            // Here a month or a day was given but not both with a year. A missing year comes from
            // today, while a missing month or day becomes 1, not today's: \"dd\" with \"15\" means
            // January 15th of the current year.
            if (fields.year == -1) {
                fields.year = now.Year();
                fields.twoDigitYear = false;
            }
            fields.month = fields.month == -1 ? 1 : fields.month;
            fields.day = fields.day == -1 ? 1 : fields.day;
        }
    }
    if (fields.twoDigitYear) {
        // Two-digit years fall in 1950-2049, the invariant calendar's window.
        fields.year += fields.year <= 49 ? 2000 : 1900;
    }
    int hour = fields.hour == -1 ? 0 : fields.hour;
    // On the 12-hour clock 12 comes before 1: 12 AM is hour 0, 12 PM is 12 and 3 PM is 15. Without
    // a mark the time counts as morning, so a bare 12 becomes 0.
    if (fields.twelveHour) {
        if (hour > 12) {
            return std::nullopt;
        }
        if (fields.timeMark == 1) {
            hour = hour == 12 ? 12 : hour + 12;
        } else if (hour == 12) {
            hour = 0;
        }
    } else if ((fields.timeMark == 0 && hour >= 12) || (fields.timeMark == 1 && hour < 12)) {
        // With a 24-hour field, or no hour at all, the mark only has to agree: \"15 PM\" passes
        // and \"15 AM\" fails. A PM mark without an hour fails too, because the hour then defaults
        // to 0.
        return std::nullopt;
    }
    const int minute = fields.minute == -1 ? 0 : fields.minute;
    const int second = fields.second == -1 ? 0 : fields.second;
    // Reading digits limits their number, not their value, so 2023-02-29 or minute 75 is caught
    // here. It must precede the conversion to days, which expects a valid date. The millisecond is
    // 0 because the fraction is added afterwards.
    if (InvalidField(fields.year, fields.month, fields.day, hour, minute, second, 0) != nullptr) {
        return std::nullopt;
    }
    const std::int64_t days = DaysFromCivil(fields.year, fields.month, fields.day);
    // Day 0 was a Monday, hence the 1 that makes Sunday 0. For 1970-01-01, 719,163 % 7 is 4, a
    // Thursday.
    if (fields.dayOfWeek != -1 && (days + 1) % 7 != fields.dayOfWeek) {
        return std::nullopt;
    }
    std::int64_t milliseconds =
        ToMilliseconds(fields.year, fields.month, fields.day, hour, minute, second, 0);
    if (fields.fraction > 0.0) {
        // Rounds to the nearest millisecond, so .9996 becomes 1000 and carries into the next
        // second. At the very end of year 9999 that carry would leave the calendar, which is why
        // the limit is tested again.
        milliseconds += std::llround(fields.fraction * 1000.0);
        if (milliseconds > kMaxMilliseconds) {
            return std::nullopt;
        }
    }
    return milliseconds;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Throws before anything is computed, naming the first field that is wrong.
    if (const char* field = InvalidField(year, month, day, hour, minute, second, millisecond)) {
        throw std::out_of_range(std::string("DateTime: ") + field + " is out of range");
    }
    milliseconds_ = ToMilliseconds(year, month, day, hour, minute, second, millisecond);
}

// Applies the same checks as the constructor but reports a bad field as an empty result, without
// an exception.
std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    if (InvalidField(year, month, day, hour, minute, second, millisecond) != nullptr) {
        return std::nullopt;
    }
    return DateTime(ToMilliseconds(year, month, day, hour, minute, second, millisecond));
}

// Stores the local wall-clock reading without its offset, so values taken on both sides of a clock
// change can repeat or run backwards.
DateTime DateTime::Now() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t unixMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    std::int64_t unixSeconds = unixMilliseconds / 1000;
    int millisecond = static_cast<int>(unixMilliseconds % 1000);
    // Division rounds toward zero, so a time before 1970 leaves a negative remainder. For -1 ms it
    // gives second 0 and -1; the adjustment makes that second -1 and 999 ms.
    if (millisecond < 0) {
        millisecond += 1000;
        --unixSeconds;
    }
    const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // The _r form writes into the local variable instead of a shared buffer, so threads can call
    // Now at the same time.
    if (localtime_r(&seconds, &local) == nullptr) {
        gmtime_r(&seconds, &local);  // no usable zone information: UTC beats failing
    }
    // A leap second (tm_sec 60) is shown as the second before it.
    return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    std::min(local.tm_sec, 59), millisecond);
}

bool DateTime::IsLeapYear(int year) {
    // Centuries are leap years only when divisible by 400: 2000 is one and 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An invalid month has 0 days, so no day can be valid in it, and the table below is never read
    // out of bounds.
    if (month < 1 || month > 12) {
        return 0;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const {
    // The count is never negative, so the division gives the whole days passed. Each of these
    // accessors repeats the full conversion; AppendTo does it once and keeps the result.
    return CivilFromDays(milliseconds_ / kMillisecondsPerDay).year;
}
int DateTime::Month() const {
    return CivilFromDays(milliseconds_ / kMillisecondsPerDay).month;
}
int DateTime::Day() const {
    return CivilFromDays(milliseconds_ / kMillisecondsPerDay).day;
}

int DateTime::DayOfYear() const {
    const std::int64_t days = milliseconds_ / kMillisecondsPerDay;
    // Counts from January 1st of the same year, which is day 1. March 1st 2024 lies 60 days after
    // it and so is day 61.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    // Beyond this no result can be in range, and the conversion to an integer stays defined.
    constexpr double kLimit = static_cast<double>(kMaxMilliseconds) + 1.0;
    // NaN and infinities are refused here as well. The test must come before llround, whose result
    // is unspecified for values that do not fit.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) >= kLimit) {
        throw std::out_of_range("DateTime: the added time is not a finite amount within the calendar");
    }
    // Fractions round to the nearest millisecond, halves away from zero: 0.5 adds 1 and -0.5 takes
    // 1 off. Both operands lie within the calendar's length, so the sum cannot overflow.
    const std::int64_t result = milliseconds_ + std::llround(milliseconds);
    if (result < 0 || result > kMaxMilliseconds) {
        throw std::out_of_range("DateTime: the result is outside the years 1-9999");
    }
    return DateTime(result);
}

std::string DateTime::ToString(std::string_view format) const {
    std::string out;
    AppendTo(out, format);
    return out;
}

// Adds to what `out` already holds. Tokens are handled as they are read, so when a later part of
// the pattern throws, the text appended up to then remains in `out`.
void DateTime::AppendTo(std::string& out, std::string_view format) const {
    const std::string_view pattern = ResolvePattern(format);
    const CivilDate date = CivilFromDays(milliseconds_ / kMillisecondsPerDay);
    // Marks where this call's output begins, so that dropping a point below cannot remove one the
    // caller had written.
    const std::size_t start = out.size();
    PatternReader reader(pattern);
    PatternToken token;
    while (reader.Next(token)) {
        const int count = token.count;
        switch (token.letter) {
            case '\0':
                out += token.text;
                break;
            case 'h': {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                const int hour12 = Hour() % 12;
                AppendPadded(out, hour12 == 0 ? 12 : hour12, std::min(count, 2));
                break;
            }
            case 'H':
                // Extra letters add no width: \"HHH\" prints the same two digits as \"HH\".
                AppendPadded(out, Hour(), std::min(count, 2));
                break;
            case 'm':
                AppendPadded(out, Minute(), std::min(count, 2));
                break;
            case 's':
                AppendPadded(out, Second(), std::min(count, 2));
                break;
            case 'f':
            case 'F': {
                if (count > kMaxFractionDigits) {
                    ThrowTooManyFractionDigits(reader, token);
                }
                // The fraction in the 100-nanosecond units .NET counts in, cut to `count` digits.
                int fraction = Millisecond() * 10'000;
                // Cuts digits off without rounding, so a time never shows as later than it is. 123
                // ms is 1,230,000 units, and \"ff\" divides five times to leave 12.
                for (int i = count; i < kMaxFractionDigits; ++i) {
                    fraction /= 10;
                }
                int digits = count;
                // 'F' leaves out trailing zeros, lowering the width with each one: 120 ms under
                // \"FFF\" goes from 120 to 12 with two digits.
                if (token.letter == 'F') {
                    while (digits > 0 && fraction % 10 == 0) {
                        fraction /= 10;
                        --digits;
                    }
                    if (digits == 0) {
                        // Nothing to show: the point before it goes too ("HH:mm:ss.FFF").
                        if (out.size() > start && out.back() == '.') {
                            out.pop_back();
                        }
                        break;
                    }
                }
                // The padding restores leading zeros that the number lost: 5 ms under \"fff\" is 5
                // and prints as \"005\".
                AppendPadded(out, fraction, digits);
                break;
            }
            case 't': {
                const std::string_view designator = Hour() < 12 ? kAmDesignator : kPmDesignator;
                out += count == 1 ? designator.substr(0, 1) : designator;
                break;
            }
            case 'd':
                if (count <= 2) {
                    AppendPadded(out, date.day, count);
                } else {
                    // Three letters give the short name, and four or more the full one.
                    out += (count == 3 ? kShortDayNames : kDayNames)[DayOfWeek()];
                }
                break;
            case 'M':
                if (count <= 2) {
                    AppendPadded(out, date.month, count);
                } else {
                    out += (count == 3 ? kShortMonthNames : kMonthNames)[date.month - 1];
                }
                break;
            case 'y':
                // Up to two letters show the year within its century, more show all of it, padded
                // to the count. 2005 gives \"5\", \"05\", \"2005\" and \"02005\" for one, two,
                // four and five letters.
                AppendPadded(out, count <= 2 ? date.year % 100 : date.year, count);
                break;
            case 'g':
                out += kEraName;
                break;
            default:  // 'z', 'K'
                ThrowNoZone(reader, token);
        }
    }
}

// An empty result means that the text does not match; a faulty pattern still throws FormatError.
// Date parts missing from the pattern are filled in from the clock.
std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern) {
    const std::optional<std::int64_t> milliseconds = ParseWithPattern(text, pattern, nullptr);
    return milliseconds ? std::optional<DateTime>(DateTime(*milliseconds)) : std::nullopt;
}

// Takes the day for missing date parts from the caller, so the result does not depend on when it
// runs.
std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern,
                                             const DateTime& today) {
    const std::optional<std::int64_t> milliseconds = ParseWithPattern(text, pattern, &today);
    return milliseconds ? std::optional<DateTime>(DateTime(*milliseconds)) : std::nullopt;
}

}  // namespace Engine
