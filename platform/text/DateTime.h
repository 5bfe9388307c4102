#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// A local date and time of day, to the millisecond, from 0001-01-01 to 9999-12-31 (proleptic
/// Gregorian calendar). It carries no time zone: Now() reads the device's local clock.
///
/// Formatting and ParseExact take .NET's custom date-time pattern letters with the invariant
/// culture: yyyy yy y, MM M MMM MMMM, dd d ddd dddd, HH H hh h, mm m, ss s, f..fffffff,
/// F..FFFFFFF, tt t, g, the separators ':' and '/', quoted text ('...' or "..."), "\" escapes
/// and "%" for a lone letter; and the one-letter standard formats d D f F g G m M o O r R s t T u
/// y Y. The time-zone letters z and K and the universal format U are rejected with FormatError,
/// since the value has no zone to show.
class DateTime {
public:
    /// 0001-01-01 00:00:00.000.
    constexpr DateTime() = default;
    /// Throws std::out_of_range naming the field that is outside its range (a day that the month
    /// does not have, hour 24, ...).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    /// The same, returning nothing instead of throwing.
    static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int millisecond = 0);

    /// The device's local date and time.
    static DateTime Now();
    /// Today's local date at midnight.
    static DateTime Today() { return Now().Date(); }

    static bool IsLeapYear(int year);
    /// Days of `month` (1-12) in `year`; 0 for a month outside 1-12.
    static int DaysInMonth(int year, int month);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(milliseconds_ / kMillisecondsPerHour % 24); }
    int Minute() const { return static_cast<int>(milliseconds_ / kMillisecondsPerMinute % 60); }
    int Second() const { return static_cast<int>(milliseconds_ / 1000 % 60); }
    int Millisecond() const { return static_cast<int>(milliseconds_ % 1000); }
    /// 0 = Sunday ... 6 = Saturday, as .NET's DayOfWeek.
    int DayOfWeek() const { return static_cast<int>((milliseconds_ / kMillisecondsPerDay + 1) % 7); }
    /// 1-366.
    int DayOfYear() const;
    /// The same day at midnight.
    DateTime Date() const { return DateTime(milliseconds_ - milliseconds_ % kMillisecondsPerDay); }

    /// Moves by a (possibly fractional or negative) amount, rounded to the nearest millisecond.
    /// Throws std::out_of_range when the result would leave the years 1-9999 or the amount is not
    /// a finite number.
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const { return AddMilliseconds(seconds * 1000.0); }
    DateTime AddMinutes(double minutes) const { return AddMilliseconds(minutes * kMillisecondsPerMinute); }
    DateTime AddHours(double hours) const { return AddMilliseconds(hours * kMillisecondsPerHour); }
    DateTime AddDays(double days) const { return AddMilliseconds(days * kMillisecondsPerDay); }

    /// Seconds from `earlier` to this value (negative when `earlier` is later).
    double TotalSecondsSince(const DateTime& earlier) const {
        return static_cast<double>(milliseconds_ - earlier.milliseconds_) / 1000.0;
    }

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

    /// Text of the value in `format` (empty means "G": "MM/dd/yyyy HH:mm:ss"); throws FormatError
    /// for a malformed or unsupported format.
    std::string ToString(std::string_view format = {}) const;
    void AppendTo(std::string& out, std::string_view format) const;

    /// Reads `text` that matches `pattern` exactly: fixed-width fields ("yyyy", "MM", "HH") need
    /// exactly their digits, literal characters and spaces must be there as written, and the result
    /// must be a real date and time ("2026-02-30" and "25:00" give nothing). A pattern without a
    /// date takes today's date; one with a year but no month or day takes January 1st.
    /// Throws FormatError for a malformed pattern.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern);
    /// The same, with `today` in place of the device's date for patterns that leave it out.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                              const DateTime& today);

private:
    static constexpr std::int64_t kMillisecondsPerMinute = 60'000;
    static constexpr std::int64_t kMillisecondsPerHour = 3'600'000;
    static constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

    explicit constexpr DateTime(std::int64_t milliseconds) : milliseconds_(milliseconds) {}

    std::int64_t milliseconds_ = 0;  // since 0001-01-01 00:00:00
};

}  // namespace Engine
