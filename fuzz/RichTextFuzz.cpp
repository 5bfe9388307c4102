// Rich-text markup comes with quiz questions and server texts: any bytes must parse, and what the
// runs show must be exactly what StripTags shows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/RichText.h"

namespace {

// The precision bounds the print, because a string_view need not end in a NUL. The abort is what
// makes the fuzzer record the input as a crash.
[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "RichTextFuzz: %s\ninput: %.*s\n", what, static_cast<int>(input.size()),
                 input.data());
    std::abort();
}

// An unset size equals only another unset size, so a run with an explicit size never counts as the
// same style as one without.
bool SameStyle(const Engine::RichTextRun& a, const Engine::RichTextRun& b) {
    return a.bold == b.bold && a.italic == b.italic && a.size == b.size && a.color == b.color;
}

// NaN fails both comparisons, so it is rejected without a separate isfinite test.
bool InUnitRange(float channel) {
    return channel >= 0.0f && channel <= 1.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::vector<Engine::RichTextRun> runs = Engine::RichText::Parse(text);
    const std::string stripped = Engine::RichText::StripTags(text);

    std::string shown;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Engine::RichTextRun& run = runs[i];
        if (run.text.empty()) {
            Fail("an empty run", text);
        }
        // Neighbouring runs "a" and "b" that are both bold, with equal size and colour, must
        // arrive as one run "ab".
        if (i > 0 && SameStyle(runs[i - 1], run)) {
            Fail("adjacent runs of the same style were not merged", text);
        }
        // An unset size passes, and so does 0; infinity would pass the comparison alone, hence
        // isfinite.
        if (run.size && !(std::isfinite(*run.size) && *run.size >= 0.0f)) {
            Fail("a run size that is not a finite non-negative number", text);
        }
        shown += run.text;
    }
    if (shown != stripped) {
        Fail("the runs and StripTags show different text", text);
    }
    // Without a '<' nothing can be a tag, so "a > b" must come back byte for byte.
    if (text.find('<') == std::string_view::npos && stripped != text) {
        Fail("text without markup was changed", text);
    }
    if (text.empty() != runs.empty()) {
        Fail("empty text must give no runs, other text some", text);
    }

    // The same bytes are also tried as a bare colour; a refusal is fine, and only accepted colours
    // are checked.
    if (const auto color = Engine::RichText::ParseColor(text)) {
        if (!InUnitRange(color->r) || !InUnitRange(color->g) || !InUnitRange(color->b) ||
            !InUnitRange(color->a)) {
            Fail("a parsed colour outside 0..1", text);
        }
    }
    return 0;
}
