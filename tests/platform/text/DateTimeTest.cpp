/*
 * Pins down a calendar date-time type: building it from parts, shifting and comparing it, writing
 * it as text and reading it back. Three kinds of failure are kept apart: impossible dates and
 * out-of-range results throw std::out_of_range, a malformed pattern throws FormatError, and text
 * that does not match a well-formed pattern gives an empty optional. Formatting and parsing share
 * one pattern language, and the last test ties them together.
 */
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/text/DateTime.h"
#include "platform/text/Format.h"
#include "platform/text/FormatError.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(DateTimeTest, FieldsRoundTripAcrossTheCalendar) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
        int dayOfWeek;
        int dayOfYear;
    };
    // Weekdays count from Sunday as 0, so 1970-01-01, a Thursday, gives 4. Days of the year count
    // from 1: 29 February 2000 is 31 + 29 = 60, and 1 March 2100 is also 60, from 31 + 28 + 1.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},  // a Monday
        {1970, 1, 1, 0, 0, 0, 0, 4, 1},
        {2000, 2, 29, 12, 0, 0, 0, 2, 60},
        {2024, 12, 31, 23, 59, 59, 999, 2, 366},
        {2026, 1, 5, 9, 30, 0, 250, 1, 5},
        {2100, 3, 1, 0, 0, 0, 0, 1, 60},  // 2100 is no leap year
        {9999, 12, 31, 23, 59, 59, 999, 5, 365},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        const DateTime value(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
        EXPECT_EQ(value.Year(), c.year);
        EXPECT_EQ(value.Month(), c.month);
        EXPECT_EQ(value.Day(), c.day);
        EXPECT_EQ(value.Hour(), c.hour);
        EXPECT_EQ(value.Minute(), c.minute);
        EXPECT_EQ(value.Second(), c.second);
        EXPECT_EQ(value.Millisecond(), c.millisecond);
        EXPECT_EQ(value.DayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(value.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(value.Date(), DateTime(c.year, c.month, c.day));
    }
}

TEST(DateTimeTest, InvalidPartsAreRejected) {
    EXPECT_THROW(DateTime(2026, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2026, 13, 1), std::out_of_range);
    EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
    EXPECT_THROW(DateTime(2026, 1, 1, 24), std::out_of_range);
    EXPECT_THROW(DateTime(2026, 1, 1, 0, 60), std::out_of_range);
    EXPECT_THROW(DateTime(2026, 1, 1, 0, 0, 0, 1000), std::out_of_range);
    EXPECT_FALSE(DateTime::TryCreate(2026, 4, 31));
    EXPECT_TRUE(DateTime::TryCreate(2024, 2, 29));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    // 1900 divides by 100 but not by 400, so it is no leap year. Month 0 yields 0 days rather than
    // an exception.
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2026, 0), 0);
}

TEST(DateTimeTest, ArithmeticAndComparison) {
    const DateTime start(2026, 12, 31, 23, 59, 30);
    // Carries reach the year: 23:59:30 plus 45 s is 00:00:15 on 1 January. Minus 1.5 minutes is
    // minus 90 s, giving 23:58:00. Of the sixty days, January takes 31 and February 28, so the
    // last one lands on 1 March.
    EXPECT_EQ(start.AddSeconds(45), DateTime(2027, 1, 1, 0, 0, 15));
    EXPECT_EQ(start.AddMinutes(-1.5), DateTime(2026, 12, 31, 23, 58, 0));
    EXPECT_EQ(start.AddDays(60).Date(), DateTime(2027, 3, 1));
    EXPECT_EQ(start.AddHours(1).Hour(), 0);
    EXPECT_EQ(start.AddSeconds(0.0004), start);                     // below half a millisecond
    EXPECT_EQ(start.AddSeconds(0.0005), start.AddMilliseconds(1));  // rounded half away from zero
    EXPECT_EQ(start.AddSeconds(-0.0005), start.AddMilliseconds(-1));
    EXPECT_DOUBLE_EQ(start.AddMinutes(2).TotalSecondsSince(start), 120.0);
    EXPECT_DOUBLE_EQ(start.TotalSecondsSince(start.AddMilliseconds(1500)), -1.5);

    EXPECT_LT(start, start.AddMilliseconds(1));
    EXPECT_GE(start, start);
    EXPECT_NE(start, start.AddMilliseconds(1));
    EXPECT_EQ(DateTime(), DateTime(1, 1, 1));

    EXPECT_THROW(DateTime(9999, 12, 31, 23, 59, 59, 999).AddMilliseconds(1), std::out_of_range);
    EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
    // 1e300 days does not fit an integer count, and NaN makes ordered comparisons false, so a
    // check that looks just for values too small or too large would let it pass.
    EXPECT_THROW(start.AddDays(1e300), std::out_of_range);
    EXPECT_THROW(start.AddSeconds(std::nan("")), std::out_of_range);
}

TEST(DateTimeTest, NowAndTodayReadTheLocalClock) {
    const DateTime before = DateTime::Now();
    const DateTime today = DateTime::Today();
    const DateTime after = DateTime::Now();
    EXPECT_GE(before.Year(), 2024);
    EXPECT_LE(before, after);
    // Today is read between the two calls to Now and compared with the dates on both sides, so a
    // midnight passing during the test does not fail it.
    EXPECT_LE(before.Date(), today);
    EXPECT_LE(today, after.Date());
    EXPECT_EQ(today, today.Date());
}

TEST(DateTimeTest, CustomAndStandardFormats) {
    const DateTime morning(2026, 1, 5, 9, 3, 7, 45);
    const DateTime evening(2026, 11, 22, 21, 40, 0, 500);
    const DateTime midnight;
    struct Case {
        const DateTime* value;
        const char* format;
        const char* expected;
    };
    // The fraction letters cut digits without rounding: 45 ms is .045, so 'ff' gives 04 and not
    // 05. 'F' also drops trailing zeros, so 500 ms under 'FFF' becomes 5. A lone letter picks a
    // standard layout and '%' forces the custom meaning, hence "y" gives 2026 January but "%y"
    // gives 26. The GMT and Z endings of 'r' and 'u' are plain text: the hour stays 09, with no
    // zone conversion.
    const Case cases[] = {
        {&morning, "yyyy-MM-dd HH:mm", "2026-01-05 09:03"},
        {&morning, "yy/M/d H:m:s", "26/1/5 9:3:7"},
        {&morning, "y", "2026 January"},  // one letter alone is a standard format
        {&morning, "%y", "26"},
        {&morning, "yyyyy", "02026"},
        {&evening, "hh:mm tt", "09:40 PM"},
        {&evening, "h t", "9 P"},
        {&morning, "hh tt", "09 AM"},
        {&morning, "dddd, d MMMM", "Monday, 5 January"},
        {&evening, "ddd dd MMM", "Sun 22 Nov"},
        {&morning, "fff|ff|f|fffffff", "045|04|0|0450000"},
        {&morning, "ss.FFF", "07.045"},
        {&evening, "ss.FFF", "00.5"},
        {&midnight, "HH:mm:ss.FFF", "00:00:00"},  // no fraction: its point goes too
        {&morning, "'Day' d \\o\\f MMM", "Day 5 of Jan"},
        {&morning, "'Day' d \\of", "Day 5 o0"},  // an unescaped 'f' is a fraction digit
        {&morning, "\"H\"H", "H9"},
        {&morning, "'it''s'", "its"},
        {&morning, "'a\\'b'", "a'b"},
        {&morning, "yyyy년 M월 d일", "2026년 1월 5일"},
        {&morning, "g yyyy", "A.D. 2026"},
        {&morning, "", "01/05/2026 09:03:07"},
        {&morning, "d", "01/05/2026"},
        {&morning, "D", "Monday, 05 January 2026"},
        {&morning, "f", "Monday, 05 January 2026 09:03"},
        {&morning, "F", "Monday, 05 January 2026 09:03:07"},
        {&morning, "g", "01/05/2026 09:03"},
        {&morning, "M", "January 05"},
        {&morning, "o", "2026-01-05T09:03:07.0450000"},
        {&morning, "r", "Mon, 05 Jan 2026 09:03:07 GMT"},
        {&morning, "s", "2026-01-05T09:03:07"},
        {&morning, "t", "09:03"},
        {&morning, "T", "09:03:07"},
        {&morning, "u", "2026-01-05 09:03:07Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(c.value->ToString(c.format), c.expected);
    }
    EXPECT_EQ(Format("{0:yyyy-MM-dd} {1}", morning, "21:00"), "2026-01-05 21:00");
    EXPECT_EQ(Format(".{0:FFF}", DateTime()), ".") << "only the date-time's own text loses its point";
}

TEST(DateTimeTest, MalformedFormatsThrow) {
    const DateTime value(2026, 1, 5);
    // The pattern is judged apart from the text, so ParseExact throws here too and does not return
    // an empty result. The rows include unknown letters, an unclosed quote, a backslash or '%'
    // with nothing usable after it, and eight fraction digits where seven are accepted.
    const char* const formats[] = {"Q", "U", "'open", "HH\\", "%", "%%", "ffffffff", "zz", "HH K", "%'"};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        EXPECT_THROW(value.ToString(format), FormatError);
        EXPECT_THROW(DateTime::ParseExact("2026", format), FormatError);
    }
    // An empty pattern is refused for parsing, though ToString takes it as the default layout.
    EXPECT_THROW(DateTime::ParseExact("", ""), FormatError);
}

TEST(DateTimeTest, ParseExactTakesOnlyExactMatches) {
    // A fixed day replaces the current date, so rows whose pattern has no date part do not depend
    // on the clock.
    const DateTime today(2026, 6, 15);
    struct Case {
        const char* text;
        const char* pattern;
        std::optional<DateTime> expected;
    };
    // 'hh' refuses 13 and counts 12 as 0 before PM adds 12: 12:15 AM becomes 00:15, 12:15 pm stays
    // 12:15, 01:15 PM becomes 13:15. When the pattern holds a year but no month or day, those
    // become 1 and not today's, so "2030" is 1 January. Three 'f' need three digits, while 'FFF'
    // accepts .25 as 250 ms or no fraction at all. In the last row the first date means 5 January
    // and the second 1 May, so the fields clash.
    const Case cases[] = {
        {"2026-01-05 09:30", "yyyy-MM-dd HH:mm", DateTime(2026, 1, 5, 9, 30)},
        {"2026-12-31 23:59", "yyyy-MM-dd HH:mm", DateTime(2026, 12, 31, 23, 59)},
        {"2024-02-29 00:00", "yyyy-MM-dd HH:mm", DateTime(2024, 2, 29)},
        {"2026-1-05 9:30", "yyyy-MM-dd HH:mm", std::nullopt},  // fixed widths need every digit
        {"2026-01-05 9:30", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026-02-30 10:00", "yyyy-MM-dd HH:mm", std::nullopt},  // no such day
        {"2026-01-05 25:00", "yyyy-MM-dd HH:mm", std::nullopt},  // no such hour
        {"2026-01-05 10:60", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026-01-05 24:00", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026-01-05  09:30", "yyyy-MM-dd HH:mm", std::nullopt},  // spaces match exactly
        {" 2026-01-05 09:30", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026-01-05 09:30 ", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026-01-05 09:30:00", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026/01/05 09:30", "yyyy-MM-dd HH:mm", std::nullopt},
        {"20260-01-05 09:30", "yyyy-MM-dd HH:mm", std::nullopt},
        {"", "yyyy-MM-dd HH:mm", std::nullopt},
        {"0000-01-05 09:30", "yyyy-MM-dd HH:mm", std::nullopt},
        {"2026-1-5 9:3", "yyyy-M-d H:m", DateTime(2026, 1, 5, 9, 3)},
        {"2026-11-25 12:07", "yyyy-M-d H:m", DateTime(2026, 11, 25, 12, 7)},
        {"26-01-05", "yy-MM-dd", DateTime(2026, 1, 5)},
        {"75-01-05", "yy-MM-dd", DateTime(1975, 1, 5)},    // two-digit years span 1950-2049
        {"21:00", "HH:mm", DateTime(2026, 6, 15, 21, 0)},  // no date: today
        {"2030", "yyyy", DateTime(2030, 1, 1)},
        {"12:15 AM", "hh:mm tt", DateTime(2026, 6, 15, 0, 15)},
        {"12:15 pm", "hh:mm tt", DateTime(2026, 6, 15, 12, 15)},
        {"01:15 PM", "hh:mm tt", DateTime(2026, 6, 15, 13, 15)},
        {"13:15 PM", "hh:mm tt", std::nullopt},
        {"13:15 PM", "HH:mm tt", DateTime(2026, 6, 15, 13, 15)},
        {"09:15 PM", "HH:mm tt", std::nullopt},  // a 24-hour time contradicting its mark
        {"09:30:15.250", "HH:mm:ss.fff", DateTime(2026, 6, 15, 9, 30, 15, 250)},
        {"09:30:15.25", "HH:mm:ss.fff", std::nullopt},
        {"09:30:15.25", "HH:mm:ss.FFF", DateTime(2026, 6, 15, 9, 30, 15, 250)},
        {"09:30:15", "HH:mm:ss.FFF", DateTime(2026, 6, 15, 9, 30, 15)},
        {"Monday, 05 January 2026", "dddd, dd MMMM yyyy", DateTime(2026, 1, 5)},
        {"tue 06 jan 2026", "ddd dd MMM yyyy", DateTime(2026, 1, 6)},
        {"Tue 05 Jan 2026", "ddd dd MMM yyyy", std::nullopt},  // the 5th is a Monday
        {"2026년 1월 5일", "yyyy년 M월 d일", DateTime(2026, 1, 5)},
        {"T2026", "'T'yyyy", DateTime(2026, 1, 1)},
        {"2026-01-05T09:30:00", "s", DateTime(2026, 1, 5, 9, 30)},
        {"05/01/2026 05/01/2026", "dd/MM/yyyy MM/dd/yyyy", std::nullopt},  // one field, two values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" with \"" << c.pattern << '"');
        EXPECT_EQ(DateTime::ParseExact(c.text, c.pattern, today), c.expected);
    }
}

TEST(DateTimeTest, FormattedTextParsesBack) {
    // 340 ms under 'FFF' is written .34 and must come back as 340, not 34. The 'h' pattern writes
    // 17 as 5 and relies on 'tt' to restore it. 's' has no fraction, so its expected value ends at
    // whole seconds.
    const DateTime value(2026, 3, 9, 17, 45, 12, 340);
    struct Case {
        const char* pattern;
        DateTime expected;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss.fff", value},
        {"dddd, MMMM d yyyy h:mm:ss.FFF tt", value},
        {"o", value},
        {"s", DateTime(2026, 3, 9, 17, 45, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(DateTime::ParseExact(value.ToString(c.pattern), c.pattern), c.expected);
    }
}

}  // namespace
}  // namespace Engine
