// The school server's answers, the launch link and the outbox file come from outside the game.
// Byte 0 picks what reads the rest ('0' to '6', or any byte modulo 7): the user-info answer, the
// form login's answer, a plain answer, two progress documents split at the first NUL, an error
// body, a launch link, an outbox file. Nothing may throw, and what is accepted must be usable: ids
// that pass UserId, both ends of a shutdown period or neither, star cells within 0 to 3, merges
// that lose no star, outbox records that carry their own id.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/log/LogConsole.h"
#include "platform/text/DateTime.h"
#include "school/DeepLinkManager.h"
#include "school/ErrorJson.h"
#include "school/LoginAnswer.h"
#include "school/SchoolOutbox.h"
#include "school/ServerAnswer.h"
#include "school/StarDocument.h"
#include "school/UserId.h"
#include "school/UserInfoAnswer.h"

namespace {

using namespace Oskel::Pennyroad;

// Runs one of seven checks on each input, chosen by its first byte. Most helpers hand the text to
// one reader and test what it accepted; the error body and launch link are only run for a crash or
// a throw. A broken rule goes to Fail, which aborts. The outbox check alone goes through the disk:
// LLVMFuzzerInitialize must first set this path, and Outbox then writes, loads and removes the
// file within a run.
std::filesystem::path g_outbox;

// The view has no terminating NUL, so its length is passed as the precision. Printing still stops
// at a NUL: of two documents only the first is shown.
[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "SchoolAnswerFuzz: %s\ninput: %.*s\n", what, static_cast<int>(input.size()), input.data());
    std::abort();
}

void UserInfo(std::string_view text) {
    // A fixed day instead of the clock, so the same input gives the same result on every run.
    const Engine::DateTime day(2027, 3, 2, 10, 0);
    std::string problem;
    const auto answer = UserInfoAnswer::Read(text, day, problem);
    if (!answer) {
        if (problem.empty()) {
            Fail("a refused user-info answer without a reason", text);
        }
        return;
    }
    // The id and period rules below bind only answers with code 1.
    if (answer->code != 1) {
        return;
    }
    if (!UserId::IsUsable(answer->userNo) || !UserId::IsUsable(answer->uuid)) {
        Fail("a user-info answer accepted with an unusable id", text);
    }
    if (answer->shutDownStart.has_value() != answer->shutDownEnd.has_value()) {
        Fail("one end of the shutdown period without the other", text);
    }
    // Testing the start alone is enough before reading the end, because the check above has
    // already aborted on a lone one.
    if (answer->shutDownStart &&
        (answer->shutDownStart->Date() != day.Date() || answer->shutDownEnd->Date() != day.Date() ||
         !answer->periodProblem.empty())) {
        Fail("a shutdown period off the login day, or taken and refused", text);
    }
}

void Login(std::string_view text) {
    std::string problem;
    const auto answer = LoginAnswer::Read(text, problem);
    if (answer && answer->code == 1 && !UserId::IsUsable(answer->uuid)) {
        Fail("a login answer accepted with an unusable user id", text);
    }
    if (!answer && problem.empty()) {
        Fail("a refused login answer without a reason", text);
    }
}

void Plain(std::string_view text) {
    std::string problem;
    const auto answer = ServerAnswer::Read(text, problem);
    if (!answer) {
        return;
    }
    std::optional<std::string> value;
    // The values are not compared with anything; each lookup only has to survive whatever the
    // member holds.
    for (const char* name : {"error", "uuid", "userNo", "startTime", "endTime"}) {
        answer->Text(name, value, problem);
    }
    std::string id;
    if (answer->DataId("uuid", id, problem) && !UserId::IsUsable(id)) {
        Fail("an id member accepted that is no usable id", text);
    }
    (void)answer->Error();
}

// Checks the range on every read, so callers compare counts already known to lie within it.
int StarsAt(const Engine::Json& document, int level) {
    const int stars = StarDocument::Stars(document, 0, 0, level);
    if (stars < 0 || stars > StarDocument::kMaxStars) {
        Fail("a star count outside 0 to 3", Engine::JsonDocument::Serialize(document));
    }
    return stars;
}

void Documents(std::string_view input) {
    // For "A", NUL, "B" the cut is 1, giving "A" and "B". Without a NUL the cut is npos and the
    // first substr takes the whole input.
    const std::size_t cut = input.find('\0');
    std::string problem;
    auto first = StarDocument::FromContent(input.substr(0, cut), problem);
    if (!first) {
        return;
    }
    // Without a NUL the second document is an empty object. The case needs its own branch: npos +
    // 1 wraps to 0 and would read the first document again.
    const auto second = cut == std::string_view::npos ? std::optional<Engine::Json>(Engine::Json::object())
                                                      : StarDocument::FromContent(input.substr(cut + 1), problem);
    if (!second) {
        return;
    }
    // Merges into a copy, as the untouched first document is compared with the result below.
    Engine::Json merged = *first;
    StarDocument::MergeHigher(merged, *second);
    if (!StarDocument::Covers(merged, *first) || !StarDocument::Covers(merged, *second)) {
        Fail("a merge lost stars", input);
    }
    // Compares the counts cell by cell as well, so the merge is not judged by Covers alone.
    for (int level = 0; level < StarDocument::kLevels; ++level) {
        const int stars = StarsAt(merged, level);
        if (stars < StarsAt(*first, level) || stars < StarsAt(*second, level)) {
            Fail("a merged cell below one of its sources", input);
        }
    }
    // The input's length picks the level: it varies between inputs, repeats for the same one and
    // stays below kLevels.
    const int level = static_cast<int>(input.size() % StarDocument::kLevels);
    // Comes after the merge checks because it may lower a cell, for instance from 3 to 2.
    StarDocument::SetStars(merged, 0, 0, level, 2);
    if (StarsAt(merged, level) != 2) {
        Fail("a cell set is not read back", input);
    }
    const std::string written = Engine::JsonDocument::Serialize(merged);
    const auto reread = StarDocument::FromContent(written, problem);
    if (!reread || Engine::JsonDocument::Serialize(*reread) != written) {
        Fail("a written document does not read back", written);
    }
}

void LaunchLink(std::string_view text) {
    const auto value = DeepLinkManager::GetQueryParameter(text, DeepLinkManager::kUserIdParameter);
    if (value) {
        DeepLinkManager::DeepLinkHandle(value);
    }
}

void Outbox(std::string_view text) {
    {
        // The enclosing block closes the stream, so all bytes are written out before Load opens
        // the file. Binary mode keeps line endings as they came.
        std::ofstream out(g_outbox, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    SchoolOutbox outbox;
    outbox.Load(g_outbox);
    for (const OutboxRecord& record : outbox.Records()) {
        if (!SchoolOutbox::IsRecordId(record.recordId) || record.Field("recordId") != record.recordId ||
            record.path.empty()) {
            Fail("an outbox record kept that is not whole", text);
        }
    }
    // The error_code overload of remove reports failure without throwing.
    std::error_code ignored;
    std::filesystem::remove(g_outbox, ignored);
    // Appends to the full name, giving ".json.damaged", so a file under that name does not carry
    // over into the next run.
    std::filesystem::path aside = g_outbox;
    aside += ".damaged";
    std::filesystem::remove(aside, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refused answer is logged; a fuzzer's millions of them would only slow it down.
    Engine::LogConsole::SetStandardErrorEnabled(false);
    // The process id keeps fuzzers running side by side from sharing one file.
    g_outbox = std::filesystem::temp_directory_path() /
               ("pennyroad-outbox-fuzz-" + std::to_string(static_cast<long>(::getpid())) + ".json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no byte to pick with, and size - 1 would wrap around.
    if (size == 0) {
        return 0;
    }
    // Digits map to their own value so that seed files can be written by hand: '3' gives 3, while
    // its code 51 modulo 7 would give 2. Another byte such as 'A', 65, gives 2.
    const int pick = data[0] >= '0' && data[0] <= '6' ? data[0] - '0' : data[0] % 7;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (pick) {
        case 0:
            UserInfo(text);
            break;
        case 1:
            Login(text);
            break;
        case 2:
            Plain(text);
            break;
        case 3:
            Documents(text);
            break;
        case 4:
            (void)ErrorJson::Parse(text);
            break;
        case 5:
            LaunchLink(text);
            break;
        // Only 6 arrives here, since pick lies within 0 to 6.
        default:
            Outbox(text);
            break;
    }
    return 0;
}
