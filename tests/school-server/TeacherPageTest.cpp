/*
 * Tests the teacher's page through real HTTP requests, and the day and star arithmetic behind it
 * by direct calls. The fixture restarts the server with a teacher password and Korea's UTC offset;
 * a test then writes rows straight into the store, fetches the page with Get and looks at status,
 * headers and HTML. RowOf and WithoutTags pick table rows out of the HTML by plain text search, so
 * they depend on the exact markup the page writes. Base64 and Basic build the Authorization
 * header.
 */
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "SchoolServerFixture.h"
#include "apps/school-server/ClassReport.h"
#include "apps/school-server/PasswordHash.h"
#include "apps/school-server/TeacherPage.h"

#include <gtest/gtest.h>

namespace SchoolServer::Testing {
namespace {

using namespace std::chrono_literals;

// Packs three bytes into 24 bits and cuts them into four digits of 6 bits. With n bytes left there
// are n + 1 digits and the rest is '=': "a:" is 0x61 0x3A, gives the digit values 24, 19 and 40,
// and so becomes "YTo=".
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned value = 0;
        // Missing bytes count as zero bits. The cast to unsigned char matters for the Korean
        // password: where char is signed, a UTF-8 byte above 0x7F would be extended with ones and
        // spoil the bits before it.
        for (std::size_t k = 0; k < 3; ++k)
            value = value << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(value >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// The user name ends at the first colon, so a colon in the password does no harm while one in the
// user name shifts the split.
std::string Basic(const std::string& user, const std::string& password) {
    return "Basic " + Base64(user + ":" + password);
}

/// One row of a table on the page: each cell's text (tags taken out) and title.
struct Row {
    std::vector<std::string> texts;
    // Runs parallel to texts: a cell without a title puts an empty string here, so one index fits
    // both.
    std::vector<std::string> titles;
};

// Entities are left as they are, so "&lt;b&gt;" stays in its escaped form and callers must compare
// with escaped text.
std::string WithoutTags(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (const char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

/// The row whose heading cell is `pupil` (its text, badges left out) in the table of `id`; none
/// when there is no such row.
std::optional<Row> RowOf(const std::string& html, const std::string& id, const std::string& pupil) {
    const std::size_t table = html.find("<table id=\"" + id + "\"");
    if (table == std::string::npos)
        return std::nullopt;
    // Bounds the search, so a row of a later table is not taken for one of this table.
    const std::size_t tableEnd = html.find("</table>", table);
    // When no row is left, find returns npos, which is never below tableEnd, and the loop ends.
    for (std::size_t at = html.find("<tr><th scope=\"row\">", table); at < tableEnd;
         at = html.find("<tr><th scope=\"row\">", at + 1)) {
        const std::size_t end = html.find("</tr>", at);
        const std::string row = html.substr(at, end - at);
        const std::size_t headingEnd = row.find("</th>");
        std::string heading = row.substr(0, headingEnd);
        // Cuts the heading at the first badge; without a badge find gives npos and substr keeps it
        // whole.
        heading = heading.substr(0, heading.find("<span class=\"badge\">"));
        if (WithoutTags(heading) != pupil)
            continue;
        Row cells;
        // Starts behind the heading cell, so index 0 is the first data cell.
        for (std::size_t cell = row.find("<td", headingEnd); cell != std::string::npos;
             cell = row.find("<td", cell + 1)) {
            // The first '>' after "<td" is taken as the end of the tag, so this relies on no
            // attribute holding a raw '>'.
            const std::size_t open = row.find('>', cell);
            const std::string tag = row.substr(cell, open - cell);
            const std::size_t title = tag.find("title=\"");
            // The 7 is the length of title=" and the value runs up to the next quote.
            cells.titles.push_back(title == std::string::npos
                                       ? ""
                                       : tag.substr(title + 7, tag.find('"', title + 7) - title - 7));
            cells.texts.push_back(WithoutTags(row.substr(open + 1, row.find("</td>", open) - open - 1)));
        }
        return cells;
    }
    return std::nullopt;
}

// Replaces the base fixture's server, which has no teacher password, by one that has it. Get
// fetches the page, and AddPupil adds to the class beyond the three pupils already there.
class TeacherPageTest : public SchoolServerFixture {
protected:
    // UTF-8, as a Korean teacher may well choose (the challenge announces the charset).
    static constexpr const char* kPassword = "선생님-password";

    void SetUp() override {
        SchoolServerFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Going on would make
        // StartServer dereference a store_ that may still be null.
        if (HasFatalFailure())
            return;
        SchoolHttpServer::Options options;
        options.teacher.password = kPassword;
        // Korea is nine hours ahead of UTC, 540 minutes, and the expected days below count on it.
        options.teacher.utcOffsetMinutes = 9 * 60;
        StartServer(options);
    }

    struct Page {
        int status = 0;
        std::string body;
        Engine::HttpHeaders headers;
    };
    // When the answer or its body does not come in time, the page keeps status 0, which no test
    // expects, so the caller's status check fails.
    Page Get(const std::optional<std::string>& authorization, const std::string& method = "GET") {
        Engine::HttpRequestMessage request;
        request.method = method;
        request.url = server_->Url() + "/teacher";
        // With nullopt no header is sent at all, which is a different case from a header with an
        // empty password.
        if (authorization)
            request.headers.Add("Authorization", *authorization);
        Engine::Task<Engine::HttpResponse> sent = client_.SendAsync(std::move(request));
        Page page;
        if (!sent.WaitFor(10s))
            return page;
        const Engine::HttpResponse response = sent.Result();
        Engine::Task<std::string> body = response.ReadAsStringAsync();
        if (!body.WaitFor(10s))
            return page;
        page.status = response.StatusCode();
        page.body = body.Result();
        page.headers = response.Headers();
        return page;
    }
    Store::Pupil AddPupil(const std::string& login) {
        Store::Pupil pupil;
        pupil.loginId = login;
        // Derived from the login because the store refuses a uuid that is already taken.
        pupil.uuid = "u-" + std::to_string(std::hash<std::string>{}(login));
        pupil.passwordHash = PasswordHash::Make("pw", 1000);
        return store_->AddPupil(pupil);
    }
};

TEST_F(TeacherPageTest, AsksForThePasswordAndTakesOnlyTheRightOne) {
    const std::string password = kPassword;
    struct Case {
        const char* name;
        std::optional<std::string> authorization;
        const char* method;
        int status;
    };
    // The first six bytes of the password are two whole Korean syllables, so that case is still
    // valid UTF-8 and fails only for being short. With user "a" and password "b:...", the server
    // must take everything after the first colon, "b:" included, and so answer 401.
    const std::vector<Case> cases = {
        {"no password", std::nullopt, "GET", 401},
        {"a wrong password", Basic("teacher", "guess"), "GET", 401},
        {"the password with more after it", Basic("teacher", password + "x"), "GET", 401},
        {"the start of the password", Basic("teacher", password.substr(0, 6)), "GET", 401},
        {"an empty password", Basic("teacher", ""), "GET", 401},
        {"the password as the user name", Basic(password, ""), "GET", 401},
        {"no colon between user and password", "Basic " + Base64(password), "GET", 401},
        {"another scheme", "Bearer " + Base64("teacher:" + password), "GET", 401},
        {"not base64", "Basic !!" + password, "GET", 401},
        {"the right password", Basic("teacher", password), "GET", 200},
        {"any user name, the scheme in any case", "basic " + Base64("kim:" + password), "GET", 200},
        {"a user name with a colon in it cannot be told apart: the password is after the first",
         Basic("a", "b:" + password), "GET", 401},
        {"read only", Basic("teacher", password), "POST", 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page page = Get(c.authorization, c.method);
        EXPECT_EQ(page.status, c.status);
        // Checked for every case: the refusals with 401 and 405 carry the policy as well as the
        // page itself.
        EXPECT_NE(page.headers.Get("Content-Security-Policy").value_or("").find("default-src 'none'"),
                  std::string::npos);
        if (c.status == 401) {
            // A 401 must name the Basic scheme, or a browser would not ask for the password.
            EXPECT_EQ(page.headers.Get("WWW-Authenticate").value_or("").rfind("Basic realm=", 0), 0u);
        }
        // The left side is true when neither kim's uuid nor kim's login as an element's text is in
        // the body. That must hold for 401 and 405, and must not hold for 200.
        EXPECT_EQ(page.body.find("0f6a3c1e-kim") == std::string::npos &&
                      page.body.find(">kim<") == std::string::npos,
                  c.status != 200)
            << "the class is on the page only for the teacher";
    }
    // Read after all the requests, so their lines are in the capture. Both forms are looked for:
    // the password itself and the base64 text of the header that carried it.
    for (const std::string& line : log_.Sink().Texts(Engine::LogLevel::Info)) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(Base64("teacher:" + password)), std::string::npos) << line;
    }

    StartServer();  // no teacher password: the page is off
    // The password that worked before the restart now gets 404 and not 401, so there is no
    // challenge for a page that is off.
    EXPECT_EQ(Get(Basic("teacher", password)).status, 404);
    EXPECT_EQ(Get(Basic("teacher", "")).status, 404);
}

TEST_F(TeacherPageTest, EscapesEveryValueAndAllowsNoScript) {
    // Login names go into the page's HTML, so they serve here as the values to escape: this one is
    // a whole element, the next holds both kinds of quote, an ampersand and a tag.
    store_->AddTimeLog(AddPupil("<script>alert(1)</script>").userNo, "2027-03-01T01:00:00.000Z");
    AddPupil("\"quote' & <b>");
    const Page page = Get(Basic("teacher", kPassword));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.headers.Get("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.body.find("&quot;quote&#39; &amp; &lt;b&gt;"), std::string::npos);
    // These two searches cover the whole page, so its own markup may not use either tag.
    EXPECT_EQ(page.body.find("<script"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>"), std::string::npos);
    // RowOf does not undo entities, hence the escaped name.
    EXPECT_TRUE(RowOf(page.body, "play", "&lt;script&gt;alert(1)&lt;/script&gt;"));
    // The name is cut to its first eight characters, "<script>", and then escaped. Cutting the
    // escaped text instead could split an entity.
    EXPECT_NE(page.body.find(">&lt;script&gt;…</text>"), std::string::npos)
        << "shortened in the chart, escaped";

    const std::string policy = page.headers.Get("Content-Security-Policy").value_or("");
    // The styles are allowed by their hash, so a change to them has to change the hash in the
    // header too.
    EXPECT_EQ(policy.rfind("default-src 'none'; style-src 'sha256-", 0), 0u) << policy;
    EXPECT_EQ(policy.find("script-src"), std::string::npos) << "scripts fall under default-src 'none'";
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
    EXPECT_EQ(page.headers.Get("Cache-Control"), "no-store");
}

TEST_F(TeacherPageTest, ShowsThePlayTimeClearsAndStarsOfTheRows) {
    // kim plays on the 1st of March in Korea, and once after midnight there (15:30 UTC), which is
    // the 2nd. lee played a log a day from the 20th to the 27th of February: ten days with play in
    // all, of which the table shows the last seven; the totals count all.
    for (const char* time :
         {"2027-03-01T01:00:00.000Z", "2027-03-01T01:01:00.000Z", "2027-03-01T15:30:00.000Z"})
        store_->AddTimeLog(kim_.userNo, time);
    // Noon in Korea on each day, so the UTC date and the local date agree. The table shows the
    // 23rd to the 27th, five of lee's eight days.
    const Store::Pupil lee = AddPupil("lee");
    for (int day = 20; day <= 27; ++day)
        store_->AddTimeLog(lee.userNo, "2027-02-" + std::to_string(day) + "T03:00:00.000Z");
    // One log a minute from 00:00 to 01:04 UTC, 65 in all. That is 09:00 to 10:04 on the 2nd in
    // Korea, and must come out as 1시간 5분.
    for (int minute = 0; minute < 65; ++minute)
        store_->AddTimeLog(guest_.userNo, "2027-03-02T0" + std::to_string(minute / 60) + ":" +
                                              (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60) +
                                              ":00.000Z");
    // Each call needs a record id of its own, since the store keeps only the first clear of an id.
    // Stage 1 is therefore counted twice.
    const auto clear = [&](int stage, const char* record) {
        store_->AddStageClear({kim_.userNo, 0, stage, 0, record, "2027-03-01T01:00:00.000Z"});
    };
    clear(1, "00000000000000000000000000000001");
    clear(1, "00000000000000000000000000000002");
    clear(3, "00000000000000000000000000000003");
    clear(9, "00000000000000000000000000000004");  // no stage of the game: not shown
    // Holds a count above three, a text in place of a number, only five of the six entries, and a
    // second grade whose 18 stars must not be added.
    const std::string stars =
        "{\"grade1\":{\"stage1\":[3,2,0,5,\"x\"]},\"grade2\":{\"stage1\":[3,3,3,3,3,3]}}";
    // The merge function ignores the stored text and returns this one unchanged, so the odd values
    // reach the store as written.
    store_->SaveStars(kim_.userNo, std::string(32, 'e'), "2027-03-01T01:00:00.000Z", stars,
                      [&](const std::string&) { return stars; });

    const Page page = Get(Basic("teacher", kPassword));
    ASSERT_EQ(page.status, 200);
    // The 28th of February is missing because nobody played then: the columns are the last seven
    // days with play, not seven days in a row.
    const std::vector<std::string> days = {"2월 23일 (화)", "2월 24일 (수)", "2월 25일 (목)", "2월 26일 (금)",
                                           "2월 27일 (토)", "3월 1일 (월)",  "3월 2일 (화)"};
    for (const std::string& day : days)
        EXPECT_NE(page.body.find("<th scope=\"col\">" + day + "</th>"), std::string::npos) << day;
    EXPECT_EQ(page.body.find("2월 22일"), std::string::npos) << "seven days at the most";

    // A missing row becomes an empty list, which fails the comparison instead of dereferencing
    // nothing.
    const auto play = [&](const std::string& pupil) {
        return RowOf(page.body, "play", pupil).value_or(Row{}).texts;
    };
    // Seven day cells, then the total. Each log counts as one minute: kim has two on the 1st and
    // one on the 2nd, while lee's 8분 includes the three days no longer shown.
    EXPECT_EQ(play("kim"), (std::vector<std::string>{"–", "–", "–", "–", "–", "2분", "1분", "3분"}));
    EXPECT_EQ(play("lee"), (std::vector<std::string>{"1분", "1분", "1분", "1분", "1분", "–", "–", "8분"}));
    EXPECT_EQ(play("guest"),
              (std::vector<std::string>{"–", "–", "–", "–", "–", "–", "1시간 5분", "1시간 5분"}));
    // A pupil who did not play still has a row.
    EXPECT_EQ(play("locked"), (std::vector<std::string>{"–", "–", "–", "–", "–", "–", "–", "–"}));

    const std::optional<Row> kim = RowOf(page.body, "stages", "kim");
    ASSERT_TRUE(kim);
    // One title for each of the six stages and an empty one for the total, which has no title.
    // Stage 4 shows 3 for the stored 5, stage 5 shows 0 for "x", and stage 6 shows 0 for the
    // missing entry.
    EXPECT_EQ(kim->titles, (std::vector<std::string>{"별 3개 · 클리어 2회", "별 2개 · 클리어 0회",
                                                     "별 0개 · 클리어 1회", "별 3개 · 클리어 0회",
                                                     "별 0개 · 클리어 0회", "별 0개 · 클리어 0회", ""}))
        << "the first grade's stage holds the six stages; a count past three is three, one that is no "
           "number none";
    // 3 + 2 + 0 + 3 stars.
    EXPECT_EQ(kim->texts.back(), "8개");
    EXPECT_TRUE(RowOf(page.body, "stages", "locked"));
    EXPECT_FALSE(RowOf(page.body, "stages", "guest")) << "the game keeps no stars for the guest account";

    // The chart: one bar per pupil of the class, as long as the stars (out of 18) say.
    const std::size_t chart = page.body.find("<svg id=\"star-chart\"");
    ASSERT_NE(chart, std::string::npos);
    // Cut down to the chart, so a rect elsewhere on the page is not counted.
    const std::string svg = page.body.substr(chart, page.body.find("</svg>", chart) - chart);
    std::size_t bars = 0;
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1))
        ++bars;
    EXPECT_EQ(bars, 3u) << "kim, locked and lee";
    // The bar stands for kim's 8 stars of 18. The closing quote after 111 keeps a longer number
    // from matching.
    EXPECT_NE(svg.find(">kim</text><rect x=\"96\" y=\"27\" width=\"111\" "), std::string::npos) << svg;
    // Three pupils, as in the chart: the guest account does not count as one of the class.
    EXPECT_NE(page.body.find("학생 3명"), std::string::npos);
}

TEST(ClassReportTest, CountsEachLogOnTheSchoolsDay) {
    // The offset is in minutes. At +540 the day turns at 15:00 UTC, so 14:59:59.999 is still the
    // 1st and 15:00 is the 2nd; the same shift crosses into a new year and onto a leap day. At
    // -300, 04:59 UTC is 23:59 of the day before. Text that is no time, a month 13 and a form
    // without 'T' and 'Z' give no day.
    struct Case {
        const char* utc;
        int offset;
        std::optional<std::string> day;
    } cases[] = {
        {"2027-03-01T14:59:59.999Z", 540, "2027-03-01"},
        {"2027-03-01T15:00:00.000Z", 540, "2027-03-02"},
        {"2026-12-31T15:00:00.000Z", 540, "2027-01-01"},
        {"2028-02-28T20:00:00.000Z", 540, "2028-02-29"},
        {"2027-03-01T04:59:00.000Z", -300, "2027-02-28"},
        {"2027-03-01T00:00:00.000Z", 0, "2027-03-01"},
        {"not a time", 540, std::nullopt},
        {"2027-13-01T00:00:00.000Z", 0, std::nullopt},
        {"2027-03-01 00:00:00", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassReport::DayOf(c.utc, c.offset), c.day) << c.utc << " " << c.offset;
    // No document and an unreadable one both count as six stages without stars.
    EXPECT_EQ(ClassReport::StarsOf(std::nullopt), (std::array<int, 6>{}));
    EXPECT_EQ(ClassReport::StarsOf("not json"), (std::array<int, 6>{}));
    // The -2 becomes 0 and the seventh entry is dropped.
    EXPECT_EQ(ClassReport::StarsOf("{\"grade1\":{\"stage1\":[1,-2,3,3,3,3,3]}}"),
              (std::array<int, 6>{1, 0, 3, 3, 3, 3}));
}

}  // namespace
}  // namespace SchoolServer::Testing
