/*
 * Answers a request for the teacher's page: a chain of checks ends either in a short error page or
 * in one HTML document built from a fresh class report. Handle tests that the page is on, then the
 * method, then the password, and reads the store after all three have passed. Render writes the
 * document into a single string stream, which the table and chart functions share and append to in
 * the order they are called. The style sheet is hashed into the Content-Security-Policy, so the
 * text that is served and the text that is hashed must stay the same bytes.
 */
#include "apps/school-server/TeacherPage.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <vector>

#include <openssl/evp.h>

#include "apps/school-server/SecretMatch.h"
#include "platform/log/LogConsole.h"

namespace SchoolServer {

namespace {

// The page's whole style. It is allowed by its digest in the Content-Security-Policy, so no other
// style (nor any script) could run even if markup ever slipped through the escaping.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light; --ink: #1f2933; --muted: #616e7c; --line: #e4e7eb; --card: #ffffff;
  --page: #f5f7fa; --accent: #2f6fde; --star: #f0a500; --star-off: #d9dde3; }
* { box-sizing: border-box; }
body { margin: 0; background: var(--page); color: var(--ink);
  font: 15px/1.5 "NanumGothic", "Noto Sans CJK KR", "Malgun Gothic", sans-serif; }
main { max-width: 1240px; margin: 0 auto; padding: 20px 28px 16px; }
header { display: flex; align-items: baseline; justify-content: space-between; gap: 16px;
  margin-bottom: 14px; }
h1 { font-size: 24px; margin: 0; }
.meta { color: var(--muted); margin: 0; }
section { background: var(--card); border: 1px solid var(--line); border-radius: 10px;
  padding: 14px 20px 16px; margin-bottom: 16px; min-width: 0; }
.pair { display: grid; grid-template-columns: minmax(0, 1.7fr) minmax(0, 1fr); gap: 16px; }
.pair section { margin-bottom: 0; }
@media (max-width: 1000px) { .pair { grid-template-columns: minmax(0, 1fr); } }
h2 { font-size: 17px; margin: 0 0 2px; }
.note { color: var(--muted); font-size: 12.5px; margin: 0 0 8px; }
table { width: 100%; border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { padding: 5px 8px; border-bottom: 1px solid var(--line); text-align: center; white-space: nowrap; }
thead th { color: var(--muted); font-weight: normal; font-size: 13px; border-bottom: 2px solid var(--line); }
tbody th, thead th:first-child { text-align: left; }
tbody th { font-weight: bold; }
tbody tr:nth-child(even) { background: #fafbfc; }
td.total { font-weight: bold; }
td.none { color: #b0b7c1; }
.badge { display: inline-block; margin-left: 6px; padding: 0 6px; border-radius: 8px; font-size: 11px;
  font-weight: normal; color: var(--muted); background: #eef1f5; }
.stars { color: var(--star); letter-spacing: 1px; font-size: 15px; }
.stars .off { color: var(--star-off); }
.clears { color: var(--muted); font-size: 12px; margin-left: 3px; }
.empty { color: var(--muted); padding: 8px 0; }
svg text { font-family: "NanumGothic", "Noto Sans CJK KR", sans-serif; }
)";

// Sunday comes first because DayLabel indexes this array with tm_wday, which counts from 0 for
// Sunday to 6 for Saturday.
constexpr const char* kWeekdays[] = {"일", "월", "화", "수", "목", "금", "토"};

// Replaces the five characters that have a meaning in markup, so the result fits both element text
// and quoted attribute values. Call it once, where the text is written out: a second pass would
// turn "&lt;" into "&amp;lt;" and show the entity to the reader.
std::string Html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

/// At most `most` characters of UTF-8 text, "…" in place of the rest.
std::string Shortened(const std::string& text, std::size_t most) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut
        // falls just before a character's first byte and never inside one. With `most` 8 and nine
        // Korean letters of three bytes, the ninth letter starts at byte 24 with the count at 8,
        // and the first 24 bytes are kept.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == most)
            return text.substr(0, i) + "…";
    }
    return text;
}

// Every started group of three bytes becomes four characters, and EVP_EncodeBlock also writes a
// closing zero byte, hence the extra one. A 32-byte digest needs 4 * 11 + 1 = 45 bytes; the resize
// then drops the zero and leaves 44 characters.
std::string Base64(const unsigned char* bytes, std::size_t size) {
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

/// None unless `text` is standard base64 (with its padding).
std::optional<std::string> FromBase64(std::string_view text) {
    // Base64 with its padding comes in groups of four. The upper limit bounds the work done for a
    // header that anyone can send, and keeps the length well within the int that EVP_DecodeBlock
    // takes.
    if (text.empty() || text.size() % 4 != 0 || text.size() > 1024)
        return std::nullopt;
    // Three bytes for each group of four characters is exactly what EVP_DecodeBlock writes,
    // padding included, so the buffer needs no spare byte here.
    std::string out(text.size() / 4 * 3, '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    // "QQ==" decodes to 3 bytes, of which 2 stand for the padding, leaving the single byte "A".
    // Without this cut a password would end in zero bytes and not match.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

// Hashes kStyle with SHA-256 and names the digest as the one permitted style source; everything
// else falls under default-src 'none'. A browser hashes the exact text between the style tags, so
// even one space added around kStyle in Render would make it drop the style.
std::string ContentSecurityPolicy() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(kStyle.data(), kStyle.size(), digest, &size, EVP_sha256(), nullptr);
    return "default-src 'none'; style-src 'sha256-" + Base64(digest, size) +
           "'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

// The policy is computed on the first call and kept, since kStyle is a constant. The header list
// is assigned as a whole, which discards what the answer held before: a caller that needs a
// further header has to append it after this call.
void AddPageHeaders(Answer& answer) {
    static const std::string policy = ContentSecurityPolicy();
    answer.contentType = "text/html";
    answer.headers = {{"Content-Security-Policy", policy},
                      {"X-Content-Type-Options", "nosniff"},
                      {"Cache-Control", "no-store"},
                      {"Referrer-Policy", "no-referrer"}};
}

// Builds the refusals and the error page with the same headers as the real page, so they are not
// cached either. It carries no style, and both texts are escaped here, so callers pass plain text.
Answer ShortPage(int status, std::string_view title, std::string_view text) {
    Answer answer;
    answer.status = status;
    AddPageHeaders(answer);
    answer.body = "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\"><title>" + Html(title) +
                  "</title></head><body><p>" + Html(text) + "</p></body></html>\n";
    return answer;
}

/// "+09:00"
std::string OffsetText(int minutes) {
    char text[32];
    // The sign is written apart from the digits because division and remainder of a negative
    // number would both be negative: -330 gives -5 and -30, while the magnitude gives "-05:30".
    const int magnitude = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

/// "3월 1일 (월)" for "2027-03-01".
std::string DayLabel(const std::string& day) {
    int year = 0, month = 0, date = 0;
    // A day that does not read as three numbers is returned unchanged, so the column still gets a
    // heading.
    if (std::sscanf(day.c_str(), "%4d-%2d-%2d", &year, &month, &date) != 3)
        return day;
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = date;
    // timegm takes the fields as UTC and gmtime_r turns them back the same way, so this machine's
    // time zone cannot move the date. The round trip is there for tm_wday, which the text does not
    // contain: for 2027-03-01 it is 1, a Monday.
    const std::time_t time = timegm(&calendar);
    std::tm named{};
    gmtime_r(&time, &named);
    return std::to_string(month) + "월 " + std::to_string(date) + "일 (" + kWeekdays[named.tm_wday] + ")";
}

/// "–", "45분", "1시간 5분"
std::string Minutes(int minutes) {
    if (minutes <= 0)
        return "–";
    if (minutes < 60)
        return std::to_string(minutes) + "분";
    // Whole hours drop the minutes part: 65 gives "1시간 5분", 120 gives "2시간".
    return std::to_string(minutes / 60) + "시간" +
           (minutes % 60 ? " " + std::to_string(minutes % 60) + "분" : "");
}

// Returns the complete row heading for both tables, with the login id escaped. The two badges are
// independent, so a locked guest account shows both.
std::string PupilHeading(const Store::Pupil& pupil) {
    std::string cell = "<th scope=\"row\">" + Html(pupil.loginId);
    if (pupil.guest)
        cell += "<span class=\"badge\">게스트</span>";
    if (pupil.locked)
        cell += "<span class=\"badge\">잠김</span>";
    return cell + "</th>";
}

// Appends the section with one column per shown day and a total. The newest days are taken from
// the end of report.days, so that list has to be in ascending order.
void PlayTable(std::ostringstream& out, const ClassReport& report) {
    out << "<section><h2>날짜별 플레이 시간</h2>\n"
           "<p class=\"note\">게임은 플레이하는 동안 1분마다 기록(game/over)을 보냅니다. 기록 1건을 플레이 "
           "1분으로 "
           "셉니다. 기록이 있는 최근 "
        << TeacherPage::kShownDays << "일을 보여 주며, 합계는 모든 날의 기록입니다.</p>\n";
    if (report.days.empty()) {
        out << "<p class=\"empty\">아직 플레이 기록이 없습니다.</p></section>\n";
        return;
    }
    // Index of the oldest day shown. With 10 days it is 3 and columns 3 to 9 appear; with 7 or
    // fewer it is 0. The comparison comes first because the unsigned subtraction would wrap around
    // to a huge index.
    const std::size_t first =
        report.days.size() > TeacherPage::kShownDays ? report.days.size() - TeacherPage::kShownDays : 0;
    out << "<table id=\"play\"><thead><tr><th scope=\"col\">학생</th>";
    for (std::size_t d = first; d < report.days.size(); ++d)
        out << "<th scope=\"col\">" << Html(DayLabel(report.days[d])) << "</th>";
    out << "<th scope=\"col\">합계</th></tr></thead>\n<tbody>\n";
    for (const ClassReport::PupilRow& row : report.pupils) {
        out << "<tr>" << PupilHeading(row.pupil);
        for (std::size_t d = first; d < report.days.size(); ++d) {
            // A pupil has no entry for a day without play, so a missing day counts as 0 and is
            // drawn as a muted dash.
            const auto found = row.minutesByDay.find(report.days[d]);
            const int minutes = found == row.minutesByDay.end() ? 0 : found->second;
            out << (minutes > 0 ? "<td>" : "<td class=\"none\">") << Minutes(minutes) << "</td>";
        }
        // This total comes from the row, not from the cells beside it, so it can exceed their sum
        // once days have dropped out of view.
        out << "<td class=\"total\">" << Minutes(row.minutes) << "</td></tr>\n";
    }
    out << "</tbody></table></section>\n";
}

/// The pupils who keep stars and clears: every one but the shared guest account, for which the
/// game keeps neither.
std::vector<const ClassReport::PupilRow*> ClassPupils(const ClassReport& report) {
    // The pointers lead into report.pupils, so the result must not outlive the report or a change
    // of that list. Render uses the size of this list for the number of pupils in the page header,
    // which therefore leaves the guest out too.
    std::vector<const ClassReport::PupilRow*> rows;
    for (const ClassReport::PupilRow& row : report.pupils) {
        if (!row.pupil.guest)
            rows.push_back(&row);
    }
    return rows;
}

// Appends one row per pupil from ClassPupils. The headings count up to kStages while the cells
// follow the size of the row's stars, so the two must agree for the columns to line up.
void StageTable(std::ostringstream& out, const ClassReport& report) {
    out << "<section><h2>스테이지별 별과 클리어</h2>\n"
           "<p class=\"note\">별은 스테이지마다 가장 좋은 결과(최대 "
        << ClassReport::kMostStars << "개), 옆의 숫자는 이겨서 클리어한 횟수입니다.</p>\n";
    out << "<table id=\"stages\"><thead><tr><th scope=\"col\">학생</th>";
    for (int stage = 1; stage <= ClassReport::kStages; ++stage)
        out << "<th scope=\"col\">스테이지 " << stage << "</th>";
    out << "<th scope=\"col\">합계</th></tr></thead>\n<tbody>\n";
    for (const ClassReport::PupilRow* row : ClassPupils(report)) {
        out << "<tr>" << PupilHeading(row->pupil);
        // Index 0 holds stage 1. The same index reads stars and clears, which therefore need the
        // same length.
        for (std::size_t stage = 0; stage < row->stars.size(); ++stage) {
            const int stars = row->stars[stage];
            const int clears = row->clears[stage];
            out << "<td title=\"별 " << stars << "개 · 클리어 " << clears << "회\"><span class=\"stars\">";
            // Draws kMostStars symbols in every cell, the earned ones first: with 2 stars the
            // first two are bright and the rest get the "off" colour, which keeps the cells
            // equally wide.
            for (int s = 0; s < ClassReport::kMostStars; ++s)
                out << (s < stars ? "★" : "<span class=\"off\">★</span>");
            out << "</span>";
            if (clears > 0)
                out << "<span class=\"clears\">" << clears << "회</span>";
            out << "</td>";
        }
        out << "<td class=\"total\">" << row->TotalStars() << "개</td></tr>\n";
    }
    out << "</tbody></table></section>\n";
}

// Draws the bars as inline SVG in whole viewBox units, which the browser scales to the section's
// width. The width is 96 + 250 + 34 = 380 units, and the height grows by 27 for each pupil, so 20
// pupils give 22 + 540 + 4 = 566. Without pupils just the scale remains.
void StarChart(std::ostringstream& out, const ClassReport& report) {
    constexpr int kMost = ClassReport::kStages * ClassReport::kMostStars;
    constexpr int kLabelWidth = 96, kBarWidth = 250, kRight = 34, kRowHeight = 27, kTop = 22;
    const std::vector<const ClassReport::PupilRow*> rows = ClassPupils(report);
    const int count = static_cast<int>(rows.size());
    const int width = kLabelWidth + kBarWidth + kRight;
    const int height = kTop + count * kRowHeight + 4;
    out << "<section><h2>학생별 별 개수</h2>\n<p class=\"note\">여섯 스테이지의 별을 더한 수 (최대 " << kMost
        << "개)</p>\n";
    out << "<svg id=\"star-chart\" role=\"img\" aria-labelledby=\"star-chart-title\" viewBox=\"0 0 " << width
        << " " << height
        << "\" width=\"100%\" xmlns=\"http://www.w3.org/2000/svg\">\n<title id=\"star-chart-title\">학생별 "
           "별 "
        << "개수</title>\n";
    // Grid lines stand two stages' worth of stars apart. The multiplication comes before the
    // division, as stars / kMost in whole numbers would be 0 for everything below the maximum.
    for (int stars = 0; stars <= kMost; stars += 2 * ClassReport::kMostStars) {
        const int x = kLabelWidth + kBarWidth * stars / kMost;
        out << "<line x1=\"" << x << "\" y1=\"" << kTop - 4 << "\" x2=\"" << x << "\" y2=\"" << height
            << "\" stroke=\"#e4e7eb\"/><text x=\"" << x << "\" y=\"" << kTop - 8
            << "\" font-size=\"11\" fill=\"#616e7c\" text-anchor=\"middle\">" << stars << "</text>\n";
    }
    for (int i = 0; i < count; ++i) {
        const ClassReport::PupilRow& row = *rows[static_cast<std::size_t>(i)];
        const int y = kTop + i * kRowHeight;
        // Uses the same scale as the grid lines, so a bar ends on the line of its value: a pupil
        // with half of kMost gets 125 of the 250 units. The right margin leaves room for the
        // number written after a full bar.
        const int length = kBarWidth * row.TotalStars() / kMost;
        // The login id is shortened first and escaped second. The other way round the cut could
        // fall inside an entity such as "&amp;" and the entity's characters would count towards
        // the eight.
        out << "<g><text x=\"" << kLabelWidth - 10 << "\" y=\"" << y + 18
            << "\" font-size=\"13\" fill=\"#1f2933\" text-anchor=\"end\">"
            << Html(Shortened(row.pupil.loginId, 8)) << "</text><rect x=\"" << kLabelWidth << "\" y=\""
            << y + 5 << "\" width=\"" << length << "\" height=\"18\" rx=\"3\" fill=\"#f0a500\"/><text x=\""
            << kLabelWidth + length + 6 << "\" y=\"" << y + 18 << "\" font-size=\"12\" fill=\"#1f2933\">"
            << row.TotalStars() << "</text></g>\n";
    }
    out << "</svg></section>\n";
}

}  // namespace

std::string TeacherPage::Render(const ClassReport& report, int utcOffsetMinutes,
                                Timestamp::Clock::time_point now) {
    // Adds the school's offset to the time and then reads the sum as UTC, which gives the school's
    // wall clock whatever zone this machine is in. With an offset of 540, 15:30 UTC is shown as
    // 00:30 of the next day.
    const std::time_t local =
        Timestamp::Clock::to_time_t(now) + static_cast<std::time_t>(utcOffsetMinutes) * 60;
    std::tm shown{};
    gmtime_r(&local, &shown);
    char asOf[80];
    std::snprintf(asOf, sizeof asOf, "%04d-%02d-%02d %02d:%02d", shown.tm_year + 1900, shown.tm_mon + 1,
                  shown.tm_mday, shown.tm_hour, shown.tm_min);

    std::ostringstream out;
    out << "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>학급 학습 현황</title>\n<style>"
        << kStyle << "</style></head>\n<body><main>\n<header><h1>학급 학습 현황</h1><p class=\"meta\">학생 "
        << ClassPupils(report).size() << "명 · " << asOf << " 기준 (UTC" << OffsetText(utcOffsetMinutes)
        << ")</p></header>\n";
    // This tests all accounts, the guest included. If the guest is the only one, the tables are
    // drawn, the stage table has no rows and the header counts 0 pupils.
    if (report.pupils.empty()) {
        out << "<section><p class=\"empty\">등록된 학생이 없습니다.</p></section>\n";
    } else {
        PlayTable(out, report);
        out << "<div class=\"pair\">\n";
        StageTable(out, report);
        StarChart(out, report);
        out << "</div>\n";
    }
    out << "</main></body></html>\n";
    return out.str();
}

// Takes the header apart step by step (scheme, base64, first colon) and returns false at the first
// part that does not fit. The user name before the colon is ignored; the rest is compared by
// SecretsMatch.
bool TeacherPage::Authorizes(const std::optional<std::string>& authorization, std::string_view password) {
    if (!authorization)
        return false;
    std::string_view value = *authorization;
    const auto trim = [](std::string_view& text) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
    };
    trim(value);
    constexpr std::string_view kScheme = "basic ";
    // The scheme name is matched without regard to case, so the header's letters are lowered while
    // kScheme is already lower case. The length test comes first because std::equal would
    // otherwise read past a short value; it also demands at least one character after the scheme.
    if (value.size() <= kScheme.size() ||
        !std::equal(kScheme.begin(), kScheme.end(), value.begin(),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); }))
        return false;
    value.remove_prefix(kScheme.size());
    trim(value);
    const std::optional<std::string> credentials = FromBase64(value);
    if (!credentials)
        return false;
    // The first colon separates the two parts, since a Basic user name cannot contain one but a
    // password can: "kim:a:b" gives the password "a:b".
    const std::size_t colon = credentials->find(':');
    if (colon == std::string::npos)
        return false;
    return SecretsMatch(std::string_view(*credentials).substr(colon + 1), password);
}

Answer TeacherPage::Handle(std::string_view method, const std::optional<std::string>& authorization,
                           Timestamp::Clock::time_point now) {
    // Has to be the first check: with no password set, a header with nothing after its colon would
    // otherwise be compared with an empty password.
    if (options_.password.empty())
        return ShortPage(404, "선생님 페이지", "이 서버에는 선생님 페이지가 켜져 있지 않습니다.");
    if (method != "GET") {
        Answer answer = ShortPage(405, "선생님 페이지", "이 페이지는 읽기만 할 수 있습니다.");
        // Appended after ShortPage, which sets the whole header list. HTTP asks for Allow with a
        // 405; HEAD is refused here as well, as the comparison takes nothing but "GET".
        answer.headers.emplace_back("Allow", "GET");
        return answer;
    }
    if (!Authorizes(authorization, options_.password)) {
        Answer answer = ShortPage(401, "선생님 페이지", "선생님 비밀번호가 필요합니다.");
        answer.headers.emplace_back("WWW-Authenticate",
                                    "Basic realm=\"Pennyroad teacher\", charset=\"UTF-8\"");
        return answer;
    }
    try {
        Answer answer;
        AddPageHeaders(answer);
        // The report is read anew for each request, and the same offset goes to both calls, so the
        // days in the table and the time in the header follow one clock.
        answer.body =
            Render(ClassReport::Read(store_, options_.utcOffsetMinutes), options_.utcOffsetMinutes, now);
        return answer;
    } catch (const Store::Error& error) {
        // The database's own message goes to the log, while the browser gets a general sentence.
        // Exceptions of other types pass through to the caller.
        Engine::LogConsole::Error(std::string("school server: the teacher page: ") + error.what());
        return ShortPage(500, "선생님 페이지",
                         "서버의 데이터베이스에 문제가 있어 페이지를 만들지 못했습니다.");
    }
}

}  // namespace SchoolServer
