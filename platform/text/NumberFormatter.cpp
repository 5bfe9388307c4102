/*
 * Formats integers and floating-point numbers by standard letters or custom patterns. Integers
 * take shortcuts for plain decimal and hexadecimal; floating-point values first deal with NaN and
 * infinity. Otherwise both fill a digit buffer with a decimal scale and hand it to the standard or
 * the custom layout, whichever the parsed format calls for. The layouts scale and round that
 * buffer in place, so one buffer serves one call. For standard formats the floating-point digits
 * must be generated with the precision of the chosen letter beforehand, because the layout does
 * not round them up again.
 */
#include "platform/text/NumberFormatter.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>

#include "platform/text/FormatError.h"

// The algorithms below are those of .NET's number formatting, so that every format item gives the
// same text as the C# original: digits are first produced into a decimal buffer (exactly rounded
// by std::to_chars for floating point), then a standard or custom format lays them out.

namespace Engine {
namespace {

// The digit buffer's size depends on this limit, so raising one means raising the other.
constexpr int kMaxPrecision = 999;
// Digits a custom pattern gets from a double; placeholders beyond them find no more digits. One
// third with twenty decimal zeros in the pattern shows fifteen threes and then five zeros.
constexpr int kDoubleCustomDigits = 15;
constexpr int kSingleCustomDigits = 7;
// The width up to which "G" and "R" without a precision keep plain notation.
constexpr int kDoubleRoundTripDigits = 17;
constexpr int kSingleRoundTripDigits = 9;
constexpr int kDefaultDecimals = 2;  // the invariant culture's number, percent and currency decimals
constexpr int kDefaultExponentDecimals = 6;

// The longest digit string there can be: a double's 309 integer digits and 1001 decimals ("P999").
constexpr int kDigitCapacity = 1344;

// Written as bytes so that the text does not depend on the source file's encoding. The sign is
// three bytes long, which is why the pattern loops step over two more after finding it.
constexpr std::string_view kPerMille = "\xE2\x80\xB0";
constexpr std::string_view kCurrencySymbol = "\xC2\xA4";

// A decimal number: value = 0.d1 d2 d3 ... × 10^scale, without leading zeros. An empty digit
// string is zero (whose sign may still be negative for floating point).
struct NumberBuffer {
    // ASCII digits without a terminator; only the first `count` are meaningful. 12.5 is "125" with
    // scale 2, and 0.0046 is "46" with scale -2.
    char digits[kDigitCapacity];
    int count = 0;
    int scale = 0;
    bool negative = false;
    // Floating-point digits arrive exactly rounded; integers are rounded by RoundNumber and never
    // keep a negative zero.
    bool floating = false;

    // Past the last stored digit this gives zeros and leaves the cursor alone, so trailing zeros
    // need not be stored.
    char DigitOrZero(int& cursor) const { return cursor < count ? digits[cursor++] : '0'; }
};

// Shortest takes the fewest digits that read back as the same value, Significant counts all
// digits, and Fractional counts those after the point.
enum class DigitMode { Shortest, Significant, Fractional };

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

[[noreturn]] void ThrowBadFormat(std::string_view format, const char* what) {
    throw FormatError("\"" + std::string(format) + "\" is not a valid format for " + what);
}

// A letter optionally followed by digits is a standard format; anything else is custom (returned as
// '\0'). An empty format means "G". `precision` is -1 when no digits follow the letter.
char ParseStandardFormat(std::string_view format, int& precision) {
    precision = -1;
    if (format.empty()) {
        return 'G';
    }
    const char letter = format[0];
    if (!IsAsciiLetter(letter)) {
        return '\0';
    }
    int value = 0;
    bool tooLarge = false;
    std::size_t i = 1;
    // Clamping at the limit keeps the value from overflowing however many digits follow. The scan
    // goes on regardless, because a later character can still make the format a custom one.
    for (; i < format.size() && IsAsciiDigit(format[i]); ++i) {
        value = value * 10 + (format[i] - '0');
        if (value > kMaxPrecision) {
            tooLarge = true;
            value = kMaxPrecision;
        }
    }
    // Tested before the precision error: "x1000 px" is a custom pattern, not a precision that is
    // too large.
    if (i != format.size()) {
        return '\0';
    }
    if (tooLarge) {
        throw FormatError("the precision in \"" + std::string(format) + "\" is above " +
                          std::to_string(kMaxPrecision));
    }
    // Tells "F0", with precision 0, from "F", which stays at -1 and gets the default.
    if (i > 1) {
        precision = value;
    }
    return letter;
}

// The sign is left alone, so a floating-point negative zero keeps it.
void SetZero(NumberBuffer& number) {
    number.count = 0;
    number.scale = 0;
}

// Takes the digits of std::to_chars output ("1.25e+03" or "0.0046") into the buffer.
void ReadCharsOutput(NumberBuffer& number, const char* text, const char* end) {
    // "1.25e+03" becomes "125" with scale 1 + 3 = 4. "0.0046" is first read as "00046" with one
    // integer digit; dropping three leading zeros leaves "46" with scale 1 - 3 = -2.
    int count = 0;
    int integerDigits = -1;  // digits before the point, once it is seen
    int exponent = 0;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            integerDigits = count;
        } else {
            number.digits[count++] = *p;
        }
    }
    if (integerDigits < 0) {
        integerDigits = count;
    }
    if (p < end) {
        // std::from_chars accepts a minus sign but not a plus sign, so the plus is stepped over.
        std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
        integerDigits = 1 + exponent;  // scientific form: one digit before the point
    }
    int leadingZeros = 0;
    while (leadingZeros < count && number.digits[leadingZeros] == '0') {
        ++leadingZeros;
    }
    // Dropping zeros at the end leaves the scale as it is, because the scale is counted from the
    // first digit.
    while (count > leadingZeros && number.digits[count - 1] == '0') {
        --count;
    }
    // Reached when fixed notation rounds a small value away, such as 0.001 at two decimals giving
    // "0.00".
    if (count == leadingZeros) {
        SetZero(number);
        return;
    }
    if (leadingZeros > 0) {
        std::copy(number.digits + leadingZeros, number.digits + count, number.digits);
        count -= leadingZeros;
    }
    number.count = count;
    number.scale = integerDigits - leadingZeros;
}

// Expects a finite magnitude without its sign, which the caller has stored in the buffer. T stays
// float for single values: the shortest digits of 0.1f are then "1", not the long tail it shows
// once widened to double.
template <class T>
void GenerateDigits(NumberBuffer& number, T magnitude, DigitMode mode, int precision) {
    if (magnitude == 0) {
        SetZero(number);
        return;
    }
    // The extra room is for the characters that are not digits: the point and the exponent.
    char text[kDigitCapacity + 32];
    char* const end = text + sizeof(text);
    std::to_chars_result result{};
    switch (mode) {
        case DigitMode::Shortest:
            result = std::to_chars(text, end, magnitude, std::chars_format::scientific);
            break;
        case DigitMode::Significant:
            // In scientific notation std::to_chars counts only the digits after the point, hence
            // one less.
            result = std::to_chars(text, end, magnitude, std::chars_format::scientific, precision - 1);
            break;
        case DigitMode::Fractional:
            result = std::to_chars(text, end, magnitude, std::chars_format::fixed, precision);
            break;
    }
    ReadCharsOutput(number, text, result.ptr);
}

void SetInteger(NumberBuffer& number, bool negative, std::uint64_t magnitude) {
    number.negative = negative;
    number.floating = false;
    if (magnitude == 0) {
        SetZero(number);
        return;
    }
    // The largest 64-bit value has 20 digits. For an integer the point stands after the last
    // digit, so the scale equals the digit count.
    const auto result = std::to_chars(number.digits, number.digits + 20, magnitude);
    number.count = static_cast<int>(result.ptr - number.digits);
    number.scale = number.count;
}

// Cuts the digits at `position` (counted from the first digit). Integers round half away from
// zero on the decimal digits; `mayRoundUp` is false for floating-point digits that were already
// rounded exactly when they were produced.
void RoundNumber(NumberBuffer& number, int position, bool mayRoundUp) {
    // Stops at the smaller of the position and the digit count. A negative position leaves 0
    // without matching it, so the number becomes zero with no rounding up; position 0 can still
    // round up, as 0.6 does to 1.
    int i = 0;
    while (i < position && i < number.count) {
        ++i;
    }
    if (i == position && mayRoundUp && i < number.count && number.digits[i] >= '5') {
        // The carry drops nines instead of writing zeros, since missing digits read as zeros:
        // "1996" cut to three digits becomes "2" with scale 4, which is 2000. If all kept digits
        // are nines, as in "996" cut to two, the result is "1" with the scale one higher, 1000.
        while (i > 0 && number.digits[i - 1] == '9') {
            --i;
        }
        if (i > 0) {
            ++number.digits[i - 1];
        } else {
            ++number.scale;
            number.digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && number.digits[i - 1] == '0') {
            --i;
        }
    }
    // Nothing is left, so the value is zero. Scale 0 is what the layouts expect of a zero.
    if (i == 0) {
        if (!number.floating) {
            number.negative = false;
        }
        number.scale = 0;
    }
    number.count = i;
}

void AppendUnsignedDecimal(std::string& out, std::uint64_t magnitude, int minDigits) {
    char text[20];
    const auto result = std::to_chars(text, text + sizeof(text), magnitude);
    const int length = static_cast<int>(result.ptr - text);
    if (minDigits > length) {
        out.append(static_cast<std::size_t>(minDigits - length), '0');
    }
    out.append(text, result.ptr);
}

// Takes raw bits, so a negative number must arrive already masked to its width. The digits are
// filled in from the right end of the buffer, and the loop runs at least once so that 0 gives "0".
void AppendHex(std::string& out, std::uint64_t bits, bool upper, int minDigits) {
    const char* const alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[16];
    int length = 0;
    do {
        text[15 - length++] = alphabet[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    if (minDigits > length) {
        out.append(static_cast<std::size_t>(minDigits - length), '0');
    }
    out.append(text + 16 - length, text + 16);
}

// Exponent 3 with three digits and a positive sign gives "E+003".
void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool positiveSign) {
    out += letter;
    if (exponent < 0) {
        out += '-';
        exponent = -exponent;
    } else if (positiveSign) {
        out += '+';
    }
    AppendUnsignedDecimal(out, static_cast<std::uint64_t>(exponent), minDigits);
}

// Writes neither sign nor rounding: the digits must already be cut to the wanted decimals.
// `remaining` counts the integer digits still to come, so in 1234567 the commas follow the digits
// with 6 and 3 left, giving "1,234,567".
void AppendFixed(std::string& out, const NumberBuffer& number, int decimals, bool grouped) {
    int position = number.scale;
    int cursor = 0;
    if (position > 0) {
        for (int remaining = position - 1; remaining >= 0; --remaining) {
            out += number.DigitOrZero(cursor);
            if (grouped && remaining > 0 && remaining % 3 == 0) {
                out += ',';
            }
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        // A negative scale stands for zeros between the point and the first digit: 0.0046 with
        // four decimals writes two zeros and then "46".
        if (position < 0) {
            const int zeros = std::min(-position, decimals);
            out.append(static_cast<std::size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals) {
            out += number.DigitOrZero(cursor);
        }
    }
}

// `digits` includes the one before the point. 1234 with "E2" is cut to "123" and gives
// "1.23E+003".
void AppendScientific(std::string& out, const NumberBuffer& number, int digits, char letter) {
    int cursor = 0;
    out += number.DigitOrZero(cursor);
    if (digits != 1) {
        out += '.';
    }
    for (int i = 1; i < digits; ++i) {
        out += number.DigitOrZero(cursor);
    }
    // The buffer puts the point before the first digit and this notation after it, so the exponent
    // is one less than the scale. Zero has scale 0 and would otherwise show an exponent of -1.
    AppendExponent(out, number.count == 0 ? 0 : number.scale - 1, letter, 3, true);
}

void AppendGeneral(std::string& out, const NumberBuffer& number, int maxDigits, char letter) {
    int position = number.scale;
    bool scientific = false;
    // 0.0001 has scale -3 and stays plain; 0.00001 has scale -4 and becomes "1E-05".
    if (position > maxDigits || position < -3) {
        position = 1;
        scientific = true;
    }
    int cursor = 0;
    if (position > 0) {
        for (; position > 0; --position) {
            out += number.DigitOrZero(cursor);
        }
    } else {
        out += '0';
    }
    // The point appears only when digits remain after it, so "G" shows no trailing zeros.
    if (cursor < number.count || position < 0) {
        out += '.';
        for (; position < 0; ++position) {
            out += '0';
        }
        out.append(number.digits + cursor, number.digits + number.count);
    }
    if (scientific) {
        AppendExponent(out, number.scale - 1, letter, 2, true);
    }
}

void AppendStandard(std::string& out, NumberBuffer& number, char format, int precision,
                    std::string_view text) {
    // Floating-point digits were rounded when they were generated; rounding them up again could
    // round twice. Integers get their only rounding here.
    const bool mayRoundUp = !number.floating;
    const int decimals = precision < 0 ? kDefaultDecimals : precision;
    switch (format) {
        case 'C':
        case 'c':
            // A negative amount is shown in parentheses and has no minus sign.
            RoundNumber(number, number.scale + decimals, mayRoundUp);
            if (number.negative) {
                out += '(';
            }
            out += kCurrencySymbol;
            AppendFixed(out, number, decimals, true);
            if (number.negative) {
                out += ')';
            }
            return;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            RoundNumber(number, number.scale + decimals, mayRoundUp);
            // A floating-point value keeps its sign even when it rounds to zero: -0.001 with "F2"
            // gives "-0.00".
            if (number.negative) {
                out += '-';
            }
            AppendFixed(out, number, decimals, format == 'N' || format == 'n');
            return;
        case 'E':
        case 'e': {
            // The precision counts decimals, and the digit before the point comes on top.
            const int digits = (precision < 0 ? kDefaultExponentDecimals : precision) + 1;
            RoundNumber(number, digits, mayRoundUp);
            if (number.negative) {
                out += '-';
            }
            AppendScientific(out, number, digits, format == 'E' ? 'E' : 'e');
            return;
        }
        case 'G':
        case 'g': {
            const int digits = precision < 1 ? number.count : precision;
            RoundNumber(number, digits, mayRoundUp);
            if (number.negative) {
                out += '-';
            }
            AppendGeneral(out, number, digits, format == 'G' ? 'E' : 'e');
            return;
        }
        case 'P':
        case 'p':
            // Raising the scale by two multiplies by 100 without touching the digits. It must come
            // before the rounding, which also puts a zero's scale back to 0 so that it prints as
            // "0.00 %" and not with two integer digits.
            number.scale += 2;
            RoundNumber(number, number.scale + decimals, mayRoundUp);
            if (number.negative) {
                out += '-';
            }
            AppendFixed(out, number, decimals, true);
            out += " %";
            return;
        default:
            ThrowBadFormat(text, number.floating ? "a floating-point number" : "an integer");
    }
}

bool IsPerMilleAt(std::string_view format, std::size_t i) {
    return format.substr(i, kPerMille.size()) == kPerMille;
}

// Start of the given section (0 positive, 1 negative, 2 zero) of a custom format; 0 when the format
// has no such section, or when it is empty, so that the first section is used instead.
std::size_t FindSection(std::string_view format, int section) {
    if (section == 0) {
        return 0;
    }
    std::size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        switch (ch) {
            case '\'':
            case '"':
                // The condition itself steps past each character, the closing quote included, so a
                // ';' inside quotes does not end a section.
                while (src < format.size() && format[src] != '\0' && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size() && format[src] != '\0') {
                    ++src;
                }
                break;
            case ';':
                if (--section != 0) {
                    break;
                }
                // In "0;;zero" the negative section is empty, so a negative number uses the first
                // section and gets its minus sign from there.
                if (src < format.size() && format[src] != '\0' && format[src] != ';') {
                    return src;
                }
                return 0;
            case '\0':
                return 0;
            default:
                break;
        }
    }
    return 0;
}

void AppendCustom(std::string& out, NumberBuffer& number, std::string_view format) {
    const std::size_t start = out.size();
    int digitCount = 0;
    int decimalPos = -1;
    int firstDigit = INT_MAX;
    int lastDigit = 0;
    bool scientific = false;
    int thousandPos = -1;
    int thousandCount = 0;
    bool thousandSeps = false;
    // Zero is tested before the sign, so a negative floating-point zero also takes the zero
    // section.
    std::size_t section = FindSection(format, number.count == 0 ? 2 : number.negative ? 1 : 0);

    // First pass over the section: where the placeholders and the point are, how the value is
    // scaled ("%", "‰", trailing commas) and whether it is grouped or scientific. When the value
    // rounds to zero the zero section, if there is one, is measured again.
    while (true) {
        // Reset on each round because the zero section may have other placeholders. The comma
        // count needs no reset: it is set again whenever a comma position is recorded.
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandSeps = false;
        int scaleAdjust = 0;
        std::size_t src = section;
        while (src < format.size()) {
            const char ch = format[src++];
            if (ch == '\0' || ch == ';') {
                break;
            }
            switch (ch) {
                case '#':
                    ++digitCount;
                    break;
                case '0':
                    // `firstDigit` counts the placeholders before the first '0' and `lastDigit`
                    // those up to and including the last one. "#,##0.0#" gives 3 and 5 with the
                    // point at 4, later turned into one forced integer digit and one forced
                    // decimal.
                    if (firstDigit == INT_MAX) {
                        firstDigit = digitCount;
                    }
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) {
                        decimalPos = digitCount;
                    }
                    break;
                case ',':
                    // A comma between integer placeholders asks for grouping, while commas
                    // directly before the point each divide by 1000. Which it is shows only when a
                    // further placeholder or the end is reached, so position and run length are
                    // noted here and settled after the loop.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    scaleAdjust += 2;
                    break;
                case '\'':
                case '"':
                    while (src < format.size() && format[src] != '\0' && format[src++] != ch) {
                    }
                    break;
                case '\\':
                    if (src < format.size() && format[src] != '\0') {
                        ++src;
                    }
                    break;
                case 'E':
                case 'e':
                    // An E starts an exponent only when a zero, or a sign and a zero, follows;
                    // otherwise it is literal text.
                    if ((src < format.size() && format[src] == '0') ||
                        (src + 1 < format.size() && (format[src] == '+' || format[src] == '-') &&
                         format[src + 1] == '0')) {
                        while (++src < format.size() && format[src] == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    if (IsPerMilleAt(format, src - 1)) {
                        scaleAdjust += 3;
                        src += kPerMille.size() - 1;
                    }
                    break;
            }
        }

        // Without a point, all placeholders belong to the integer part.
        if (decimalPos < 0) {
            decimalPos = digitCount;
        }
        if (thousandPos >= 0) {
            // With "0,," the run of two commas ends at the point and takes 6 off the scale, so
            // 12,500,000 becomes 12.5 and is shown as "13".
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;
            } else {
                thousandSeps = true;
            }
        }

        if (number.count != 0) {
            number.scale += scaleAdjust;
            // Scientific patterns keep as many digits as there are placeholders; others keep the
            // integer digits plus the decimal placeholders. 2.345 with "0.00" has scale 1 and
            // three placeholders, one before the point, so it is cut at 1 + 3 - 1 = 3 digits and
            // gives 2.35.
            const int position = scientific ? digitCount : number.scale + digitCount - decimalPos;
            // Floating-point digits may round up here, because they were generated with a fixed
            // digit count and not for this pattern's decimals.
            RoundNumber(number, position, true);
            if (number.count == 0) {
                const std::size_t zeroSection = FindSection(format, 2);
                // The second round finds no digits and takes the other branch, so the loop cannot
                // repeat again.
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            if (!number.floating) {
                number.negative = false;
            }
            number.scale = 0;
        }
        break;
    }

    // Digits left of the first '0' that must be printed, and right of the last '0'.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    // digitPos counts down the decimal position of the digit being written; adjust > 0 means more
    // integer digits than placeholders (all written at the first one), < 0 fewer.
    int digitPos;
    int adjust;
    // In scientific form the digits fill the placeholders from the left, and the exponent makes up
    // the difference.
    if (scientific) {
        digitPos = decimalPos;
        adjust = 0;
    } else {
        // 1234 with "0.0" starts at digit position 4 with adjust 3: "123" is written ahead of the
        // first placeholder, which then writes the 4. For 5 with "000", adjust is -2 and two zeros
        // come first.
        digitPos = number.scale > decimalPos ? number.scale : decimalPos;
        adjust = number.scale - decimalPos;
    }

    // Group separators go after the digits at decimal positions 3, 6, 9, ... below the width of
    // the integer part; nextSeparator is the highest one not yet written.
    int nextSeparator = 0;
    if (thousandSeps) {
        // With fewer digits than placeholders this comes back to the number's own scale; the
        // forced zeros may still make the integer part wider.
        const int totalDigits = digitPos + (adjust < 0 ? adjust : 0);
        const int integerWidth = firstDigit > totalDigits ? firstDigit : totalDigits;
        if (integerWidth > 3) {
            nextSeparator = (integerWidth - 1) / 3 * 3;
        }
    }
    const auto separatorAfterDigit = [&] {
        // Must run after a digit is written but before the position is lowered. For 1234567 the
        // first comma follows position 7 and the next one position 4.
        if (thousandSeps && digitPos > 1 && nextSeparator > 0 && digitPos == nextSeparator + 1) {
            out += ',';
            nextSeparator -= 3;
        }
    };

    // Other sections supply their own sign, such as parentheses. Numbers with scale 0, for example
    // -0.5, are left to the end of the function, so the sign is written in one of the two places
    // and not in both.
    if (number.negative && section == 0 && number.scale != 0) {
        out += '-';
    }

    bool decimalWritten = false;
    int cursor = 0;
    std::size_t src = section;
    while (src < format.size()) {
        char ch = format[src++];
        if (ch == '\0' || ch == ';') {
            break;
        }
        // The point counts as well, so ".00" still shows the integer digits of 12.5 and gives
        // "12.50".
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            while (adjust > 0) {
                out += number.DigitOrZero(cursor);
                separatorAfterDigit();
                --digitPos;
                --adjust;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char digit;
                // There are more integer placeholders than digits: from the first '0' onwards they
                // give zeros, and a '#' before it gives nothing, not even a separator.
                if (adjust < 0) {
                    ++adjust;
                    digit = digitPos <= firstDigit ? '0' : '\0';
                } else {
                    // Once the digits run out, zeros go on up to the last '0' of the pattern, and
                    // any '#' after it stays empty: 2.5 with "0.0##" gives "2.5".
                    digit = cursor < number.count  ? number.digits[cursor++]
                            : digitPos > lastDigit ? '0'
                                                   : '\0';
                }
                if (digit != '\0') {
                    out += digit;
                    separatorAfterDigit();
                }
                // Lowered for suppressed digits too, so that the position stays in step with the
                // placeholders.
                --digitPos;
                break;
            }
            case '.':
                if (digitPos != 0 || decimalWritten) {
                    break;  // a repeated point is not echoed
                }
                // The point is written only if a decimal will follow: with "0.##", 3 gives "3" and
                // 3.25 gives "3.25".
                if (lastDigit < 0 || (decimalPos < digitCount && cursor < number.count)) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case '%':
                out += '%';
                break;
            // Commas took effect in the first pass and print nothing themselves.
            case ',':
                break;
            case '\'':
            case '"':
                // Copies the text without its quotes; a quote that is never closed runs to the end
                // of the format.
                while (src < format.size() && format[src] != '\0' && format[src] != ch) {
                    out += format[src++];
                }
                if (src < format.size() && format[src] != '\0') {
                    ++src;
                }
                break;
            case '\\':
                if (src < format.size() && format[src] != '\0') {
                    out += format[src++];
                }
                break;
            case 'E':
            case 'e': {
                // Either no exponent follows or one was already written. Sign and zeros are echoed
                // here, because the zeros would otherwise be taken for digit placeholders, which
                // the first pass did not count.
                if (!scientific) {
                    out += ch;
                    if (src < format.size()) {
                        if (format[src] == '+' || format[src] == '-') {
                            out += format[src++];
                        }
                        while (src < format.size() && format[src] == '0') {
                            out += format[src++];
                        }
                    }
                    break;
                }
                bool positiveSign = false;
                int minDigits = 0;
                // In "E00" the position is already on the first zero, so that one is counted here;
                // after a sign, the loop below counts them all.
                if (src < format.size() && format[src] == '0') {
                    ++minDigits;
                } else if (src + 1 < format.size() && format[src] == '+' && format[src + 1] == '0') {
                    positiveSign = true;
                } else if (src + 1 < format.size() && format[src] == '-' && format[src + 1] == '0') {
                    // "E-0": a sign only for negative exponents, the default.
                } else {
                    out += ch;
                    break;
                }
                while (++src < format.size() && format[src] == '0') {
                    ++minDigits;
                }
                minDigits = std::min(minDigits, 10);
                // The integer placeholders take up part of the scale: 1234 with "0.00E+00" has
                // scale 4 and one integer placeholder, so the exponent is 3 and the text
                // "1.23E+03".
                AppendExponent(out, number.count == 0 ? 0 : number.scale - decimalPos, ch, minDigits,
                               positiveSign);
                // Cleared so that a later E in the pattern is treated as text.
                scientific = false;
                break;
            }
            default:
                if (IsPerMilleAt(format, src - 1)) {
                    out += kPerMille;
                    src += kPerMille.size() - 1;
                } else {
                    out += ch;
                }
                break;
        }
    }

    // A value whose digits all rounded away still shows its sign, in front of whatever was written.
    if (number.negative && section == 0 && number.scale == 0 && out.size() > start) {
        out.insert(start, 1, '-');
    }
}

bool IsAllZeros(std::string_view format) {
    return !format.empty() && std::all_of(format.begin(), format.end(), [](char c) { return c == '0'; });
}

void AppendInteger(std::string& out, bool negative, std::uint64_t magnitude, std::uint64_t bits,
                   std::string_view format) {
    // The plain and zero-padded decimal forms ("{0}", "{1:00}") are by far the most used; they are
    // equal to the general path's result and skip the digit buffer.
    if (format.empty() || IsAllZeros(format)) {
        if (negative) {
            out += '-';
        }
        // The sign does not count towards the width: -7 with "000" gives "-007".
        AppendUnsignedDecimal(out, magnitude, std::max<int>(1, static_cast<int>(format.size())));
        return;
    }
    int precision;
    const char letter = ParseStandardFormat(format, precision);
    // For "D" the precision is a minimum number of digits, not a rounding, so no digit buffer is
    // needed.
    if (letter == 'D' || letter == 'd' || ((letter == 'G' || letter == 'g') && precision < 1)) {
        if (negative) {
            out += '-';
        }
        AppendUnsignedDecimal(out, magnitude, std::max(precision, 1));
        return;
    }
    if (letter == 'X' || letter == 'x') {
        // Uses the two's-complement bits and not the magnitude, so no minus sign is written.
        AppendHex(out, bits, letter == 'X', std::max(precision, 1));
        return;
    }
    NumberBuffer number;
    SetInteger(number, negative, magnitude);
    if (letter == '\0') {
        AppendCustom(out, number, format);
    } else {
        AppendStandard(out, number, letter, precision, format);
    }
}

template <class T>
void AppendFloating(std::string& out, T value, std::string_view format, int customDigits,
                    int roundTripDigits) {
    // Handled before the format is parsed, because these values have no digits to lay out.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    int precision;
    char letter = ParseStandardFormat(format, precision);
    NumberBuffer number;
    number.floating = true;
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    number.negative = std::signbit(value);
    const T magnitude = std::fabs(value);
    if (letter == '\0') {
        // The limited digit count hides binary noise: 0.1 + 0.2 as doubles is reduced to the
        // single digit 3.
        GenerateDigits(number, magnitude, DigitMode::Significant, customDigits);
        AppendCustom(out, number, format);
        return;
    }
    switch (letter) {
        case 'R':
        case 'r':
            // "R" is laid out as "G" with its precision dropped, so "R5" gives the same text as
            // "R".
            letter = letter == 'R' ? 'G' : 'g';
            precision = -1;
            [[fallthrough]];
        case 'G':
        case 'g':
            if (precision < 1) {
                // With 17 as the round-trip width, the double 1e16 has scale 17 and is written out
                // in full, while 1e17 has scale 18 and becomes "1E+17".
                GenerateDigits(number, magnitude, DigitMode::Shortest, 0);
                // Short values keep their plain form ("100", not "1E+02") up to the round-trip width.
                precision = std::max(number.count, roundTripDigits);
            } else {
                GenerateDigits(number, magnitude, DigitMode::Significant, precision);
            }
            break;
        case 'E':
        case 'e':
            GenerateDigits(number, magnitude, DigitMode::Significant,
                           (precision < 0 ? kDefaultExponentDecimals : precision) + 1);
            break;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'C':
        case 'c':
            GenerateDigits(number, magnitude, DigitMode::Fractional,
                           precision < 0 ? kDefaultDecimals : precision);
            break;
        case 'P':
        case 'p':
            // Two more decimals, because the layout multiplies by 100 afterwards: 0.12345 with
            // "P1" is generated as 0.123 and shown as "12.3 %".
            GenerateDigits(number, magnitude, DigitMode::Fractional,
                           (precision < 0 ? kDefaultDecimals : precision) + 2);
            break;
        default:
            ThrowBadFormat(format, "a floating-point number");
    }
    // The precision may still be -1 here; the layout then applies the same defaults as the digit
    // generation above, and the two must stay equal.
    AppendStandard(out, number, letter, precision, format);
}

std::uint64_t WidthMask(int byteWidth) {
    // Full width is a case of its own, since shifting a 64-bit value by 64 is undefined. One byte
    // gives 0xFF.
    return byteWidth >= 8 || byteWidth <= 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * byteWidth)) - 1;
}

}  // namespace

void NumberFormatter::AppendSigned(std::string& out, std::int64_t value, std::string_view format,
                                   int byteWidth) {
    const bool negative = value < 0;
    const auto bits = static_cast<std::uint64_t>(value);
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit the signed type. The mask removes the copies of the sign bit above
    // the argument's own width.
    AppendInteger(out, negative, negative ? std::uint64_t{0} - bits : bits, bits & WidthMask(byteWidth),
                  format);
}

void NumberFormatter::AppendUnsigned(std::string& out, std::uint64_t value, std::string_view format,
                                     int byteWidth) {
    AppendInteger(out, false, value, value & WidthMask(byteWidth), format);
}

void NumberFormatter::AppendDouble(std::string& out, double value, std::string_view format) {
    AppendFloating(out, value, format, kDoubleCustomDigits, kDoubleRoundTripDigits);
}

// The value stays a float all the way, so 0.1f prints as "0.1".
void NumberFormatter::AppendSingle(std::string& out, float value, std::string_view format) {
    AppendFloating(out, value, format, kSingleCustomDigits, kSingleRoundTripDigits);
}

}  // namespace Engine
