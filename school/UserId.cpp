/*
 * Tests an id in steps and stops at the first rule it breaks, handing the reason to Refuse, which
 * always returns false.
 */
#include "school/UserId.h"

#include "platform/text/Utf8.h"

namespace Oskel::Pennyroad {

namespace {

bool Refuse(std::string* why, const char* reason) {
    if (why) {
        *why = reason;
    }
    return false;
}

}  // namespace

bool UserId::IsUsable(std::string_view id, std::string* why) {
    if (id.empty()) {
        return Refuse(why, "the id is empty");
    }
    // The length and character steps below decode the text, so they come after this one.
    if (!Engine::Utf8::IsValid(id)) {
        return Refuse(why, "the id is not UTF-8 text");
    }
    if (Engine::Utf8::Length(id) > kMaxLength) {
        return Refuse(why, "the id is longer than 64 characters");
    }
    for (const char32_t c : Engine::Utf8::CodePoints(id)) {
        if (Engine::Utf8::GetCategory(c) == Engine::UnicodeCategory::Control) {
            return Refuse(why, "the id holds a control character");
        }
    }
    return true;
}

}  // namespace Oskel::Pennyroad
