// Laying out outside text (quiz questions, player names, chat) with the game's own font: any
// bytes, markup and settings must give a finite layout that accounts for every shown character.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/font/Font.h"
#include "platform/font/RichText.h"
#include "platform/font/TextLayout.h"
#include "platform/log/LogConsole.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/text/Utf8.h"

namespace {

Engine::Font* g_font = nullptr;

[[noreturn]] void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "TextLayoutFuzz: %s\ninput: %.*s\n", what, static_cast<int>(input.size()),
                 input.data());
    std::abort();
}

bool Finite(const Engine::Rect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    // The font and its atlas live in the run's resource cache; the run lasts as long as the process.
    static Engine::Runtime* runtime = new Engine::Runtime;
    (void)runtime;
    Engine::Resources::SetFolder(PENNYROAD_SOURCE_RESOURCES);
    g_font = Engine::Font::Default();
    if (g_font == nullptr) {
        std::fprintf(stderr, "TextLayoutFuzz: no default font under %s (run scripts/fetch-fonts.sh)\n",
                     PENNYROAD_SOURCE_RESOURCES);
        std::exit(1);
    }
    return 0;
}

// Four bytes of settings, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    static constexpr std::array<float, 4> kSizes{8.0f, 14.0f, 24.0f, 60.0f};
    static constexpr std::array<float, 4> kScales{0.5f, 1.0f, 1.5f, 2.0f};
    static constexpr std::array<float, 4> kWidths{0.0f, 40.0f, 200.0f, 1000.0f};
    static constexpr std::array<float, 4> kHeights{0.0f, 20.0f, 100.0f, 1000.0f};

    Engine::TextSettings settings;
    settings.font = g_font;
    settings.fontSize = kSizes[data[0] & 3];
    settings.scale = kScales[(data[0] >> 2) & 3];
    settings.fontStyle = static_cast<Engine::FontStyle>((data[0] >> 4) & 3);
    settings.richText = (data[0] & 0x40) != 0;
    settings.alignment = static_cast<Engine::TextAnchor>(data[1] % 9);
    settings.horizontalOverflow =
        (data[1] & 0x80) ? Engine::HorizontalWrapMode::Overflow : Engine::HorizontalWrapMode::Wrap;
    settings.verticalOverflow =
        (data[1] & 0x40) ? Engine::VerticalWrapMode::Overflow : Engine::VerticalWrapMode::Truncate;
    settings.lineSpacing = 0.5f + static_cast<float>(data[2] & 3) * 0.5f;
    settings.rect = Engine::Rect(-10.0f, 5.0f, kWidths[(data[2] >> 2) & 3], kHeights[(data[2] >> 4) & 3]);
    (void)data[3];  // room for later settings without shifting every seed

    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    const Engine::TextLayoutResult result = Engine::TextLayout::Layout(text, settings);

    if (!std::isfinite(result.preferredWidth) || !std::isfinite(result.preferredHeight) ||
        result.preferredWidth < 0.0f || result.preferredHeight < 0.0f) {
        Fail("a preferred size that is not a finite non-negative number", text);
    }
    for (const Engine::GlyphQuad& quad : result.quads) {
        if (!Finite(quad.position) || !Finite(quad.uv) || quad.page < 0 ||
            quad.page >= g_font->atlas().pageCount()) {
            Fail("a glyph quad that is not finite or names no atlas page", text);
        }
    }
    // One caret position per character of the lines kept, plus the end of the text when no line
    // was cut off.
    std::size_t next = 0;
    for (const Engine::TextLine& line : result.lines) {
        if (line.firstCharacter != next) {
            Fail("lines do not follow each other", text);
        }
        next = line.firstCharacter + line.characterCount;
        if (!std::isfinite(line.baseline) || !std::isfinite(line.top) || !std::isfinite(line.height) ||
            !std::isfinite(line.x) || !std::isfinite(line.width)) {
            Fail("a line that is not finite", text);
        }
    }
    if (result.characters.size() != next + (result.truncated ? 0 : 1)) {
        Fail("caret positions do not match the characters of the lines", text);
    }
    if (!result.truncated && Engine::Utf8::IsValid(text)) {
        // Control characters other than line breaks and tabs take no place in the layout.
        const std::string shown = settings.richText ? Engine::RichText::StripTags(text) : std::string(text);
        std::size_t expected = 0;
        for (const char32_t c : Engine::Utf8::CodePoints(shown)) {
            expected += (c >= 0x20 || c == U'\n' || c == U'\t') ? 1 : 0;
        }
        if (next != expected) {
            std::fprintf(stderr, "TextLayoutFuzz: %zu characters in lines, %zu shown\n", next, expected);
            Fail("the lines do not hold every shown code point", text);
        }
    }
    for (const Engine::CharacterPosition& caret : result.characters) {
        if (!std::isfinite(caret.position.x) || !std::isfinite(caret.position.y) || caret.line < 0) {
            Fail("a caret position that is not finite", text);
        }
    }
    return 0;
}
