// Fonts come from the resource folder and asset downloads: any bytes must load as a font or be
// refused with std::runtime_error, and a loaded font must give finite metrics and glyphs that
// fit their atlas page, also for characters it lacks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/font/Font.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "FontFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    // Fonts are engine objects: they live in a run, which lasts as long as the process.
    static Engine::Runtime* runtime = new Engine::Runtime;
    (void)runtime;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<Engine::Font> font;
    try {
        font = Engine::Font::FromMemory("fuzz", std::vector<std::uint8_t>(data, data + size));
    } catch (const std::runtime_error&) {
        return 0;  // refused, as it should be
    }
    if (font->unitsPerEm() <= 0) {
        Fail("a font without units per em was accepted");
    }
    const Engine::FontLineMetrics metrics = font->LineMetrics(14.0f);
    if (!std::isfinite(metrics.ascender) || !std::isfinite(metrics.descender) ||
        !std::isfinite(metrics.lineHeight)) {
        Fail("line metrics that are not finite");
    }
    std::uint32_t previous = 0;
    // A Latin letter, a Korean syllable, a character no small font has, and the .notdef box.
    for (const char32_t character : {U'A', U'\uAE40', U'\U0001F600', U'\0'}) {
        const std::uint32_t glyph = font->GlyphIndex(character);
        for (const Engine::FontStyle style : {Engine::FontStyle::Normal, Engine::FontStyle::Bold}) {
            if (!std::isfinite(font->Advance(glyph, 14.0f, style)) ||
                !std::isfinite(font->Kerning(previous, glyph, 14.0f))) {
                Fail("an advance or kerning that is not finite");
            }
            if (const Engine::AtlasGlyph* drawn = font->GetGlyph(glyph, 14.0f, style)) {
                const int page = font->atlas().pageSize();
                if (drawn->width < 0 || drawn->height < 0 || drawn->x < 0 || drawn->y < 0 ||
                    drawn->x + drawn->width > page || drawn->y + drawn->height > page) {
                    Fail("a glyph with a negative place or size in its atlas");
                }
            }
        }
        previous = glyph;
    }
    return 0;
}
