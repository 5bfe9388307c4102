/*
 * Turns markup text into styled runs in two passes. Tokenize cuts the text into plain pieces and
 * well formed tags, then pairs opening and closing tags with a stack and marks the matched ones as
 * honoured. Parse walks the tokens in order, keeps the current style in counters and stacks, and
 * appends each piece of visible text with that style. Tags without a partner go through the same
 * path as plain text, so their characters are kept. ParseColor serves the colour tags and can also
 * be called alone.
 */
#include "platform/font/RichText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace Engine {

namespace {

enum class TagKind { Bold, Italic, Color, Size };

// One piece of the input. `source` is a view into the parsed text, so tokens must not outlive it.
struct Token {
    // Plain text when !isTag; otherwise a tag, honoured only if `honoured` ends up true.
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::Bold;
    std::string_view source;
    Color color;
    float size = 0.0f;
    bool honoured = false;
};

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array<NamedColor, 24> kNamedColors{{
    {"red", {1.0f, 0.0f, 0.0f, 1.0f}},
    {"green", {0.0f, 0.5f, 0.0f, 1.0f}},
    {"blue", {0.0f, 0.0f, 1.0f, 1.0f}},
    {"white", {1.0f, 1.0f, 1.0f, 1.0f}},
    {"black", {0.0f, 0.0f, 0.0f, 1.0f}},
    {"yellow", {1.0f, 1.0f, 0.0f, 1.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"aqua", {0.0f, 1.0f, 1.0f, 1.0f}},
    {"magenta", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"fuchsia", {1.0f, 0.0f, 1.0f, 1.0f}},
    {"grey", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
    {"orange", {1.0f, 0.647f, 0.0f, 1.0f}},
    {"purple", {0.5f, 0.0f, 0.5f, 1.0f}},
    {"brown", {0.647f, 0.165f, 0.165f, 1.0f}},
    {"lime", {0.0f, 1.0f, 0.0f, 1.0f}},
    {"navy", {0.0f, 0.0f, 0.5f, 1.0f}},
    {"silver", {0.753f, 0.753f, 0.753f, 1.0f}},
    {"maroon", {0.5f, 0.0f, 0.0f, 1.0f}},
    {"olive", {0.5f, 0.5f, 0.0f, 1.0f}},
    {"teal", {0.0f, 0.5f, 0.5f, 1.0f}},
    {"darkblue", {0.0f, 0.0f, 0.627f, 1.0f}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1.0f}},
    {"clear", {0.0f, 0.0f, 0.0f, 0.0f}},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Strips one matching pair of quotes. The size check keeps a lone quote character from counting as
// both ends.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Reads a tag starting at text[at] == '<'; false when it is not one of the known, well formed tags.
bool ReadTag(std::string_view text, std::size_t at, Token& token) {
    // The first '>' ends the tag, even inside a quoted value.
    const std::size_t end = text.find('>', at + 1);
    if (end == std::string_view::npos) {
        return false;
    }
    std::string_view body = text.substr(at + 1, end - at - 1);
    token = Token{};
    token.isTag = true;
    token.source = text.substr(at, end - at + 1);
    if (!body.empty() && body.front() == '/') {
        token.closing = true;
        body.remove_prefix(1);
    }
    const std::size_t equals = body.find('=');
    // Without '=' the position is npos, and substr then takes the whole body as the name.
    const std::string_view name = body.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : Unquote(body.substr(equals + 1));
    const bool hasValue = equals != std::string_view::npos;
    if (token.closing) {
        if (hasValue) {
            return false;
        }
    }
    // Names must match exactly, so "<B>" and "<b >" are plain text.
    if (name == "b" || name == "i") {
        token.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
        return !hasValue;
    }
    if (name == "color") {
        token.kind = TagKind::Color;
        if (token.closing) {
            return true;
        }
        const auto color = RichText::ParseColor(value);
        if (!color) {
            return false;
        }
        token.color = *color;
        return true;
    }
    if (name == "size") {
        token.kind = TagKind::Size;
        if (token.closing) {
            return true;
        }
        float size = 0.0f;
        const auto [ptr, error] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The number must use up the whole value, so "12px" is rejected because parsing stops at
        // the 'p'. from_chars also reads "inf" and "nan", which the finite check turns away.
        if (value.empty() || error != std::errc() || ptr != value.data() + value.size() ||
            !std::isfinite(size) || size <= 0.0f || size > 1000.0f) {
            return false;
        }
        token.size = size;
        return true;
    }
    return false;
}

// Splits the text without losing a character: joined together, the token sources give back the
// input. A tag's `honoured` flag is settled only after the whole text has been read, since an
// opening tag depends on what follows it.
std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t plainStart = 0;
    std::size_t at = 0;
    const auto flushPlain = [&](std::size_t upTo) {
        if (upTo > plainStart) {
            Token plain;
            plain.source = text.substr(plainStart, upTo - plainStart);
            tokens.push_back(plain);
        }
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        Token tag;
        if (ReadTag(text, at, tag)) {
            flushPlain(at);
            tokens.push_back(tag);
            at += tag.source.size();
            plainStart = at;
        } else {
            // Steps over just this '<', so a real tag behind a stray one is still found. In "a <
            // <b>" the first try reads the body " <b" and fails, and the second finds the bold
            // tag.
            ++at;
        }
    }
    flushPlain(text.size());

    // Pair opening and closing tags; anything left unpaired stays plain text.
    std::vector<std::size_t> open;
    // Only the innermost open tag can be closed. In "<b><i>x</b></i>" the "</b>" meets the open
    // italic tag and stays plain, then "</i>" pairs with "<i>". The result is a plain "<b>"
    // followed by an italic "x</b>".
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (!token.isTag) {
            continue;
        }
        if (!token.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == token.kind) {
            tokens[open.back()].honoured = true;
            token.honoured = true;
            open.pop_back();
        }
    }
    return tokens;
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        // Alpha starts at 1, so the six digit form is opaque.
        std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
        // The length check above leaves an even number of digits, so hex[i + 1] exists. Each pair
        // becomes one channel: "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = HexDigit(hex[i]);
            const int low = HexDigit(hex[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return Color(channels[0], channels[1], channels[2], channels[3]);
    }
    // Names are compared exactly, so "Red" is not found.
    for (const NamedColor& named : kNamedColors) {
        if (named.name == value) {
            return named.color;
        }
    }
    return std::nullopt;
}

std::vector<RichTextRun> RichText::Parse(std::string_view text) {
    std::vector<RichTextRun> runs;
    std::vector<Color> colors;
    std::vector<float> sizes;
    // Counters rather than flags, so closing an inner bold tag leaves the text bold while an outer
    // one is still open.
    int bold = 0;
    int italic = 0;
    // Adds text in the current style, extending the last run when nothing differs. An unpaired tag
    // is a token of its own, so this merge is what keeps "a</b>c" one run instead of three.
    const auto append = [&](std::string_view piece) {
        RichTextRun style;
        style.bold = bold > 0;
        style.italic = italic > 0;
        if (!colors.empty()) {
            style.color = colors.back();
        }
        if (!sizes.empty()) {
            style.size = sizes.back();
        }
        if (!runs.empty()) {
            RichTextRun& last = runs.back();
            // Presence is compared first, so the optionals are dereferenced only when both hold a
            // colour.
            const bool sameColor = last.color.has_value() == style.color.has_value() &&
                                   (!style.color || *last.color == *style.color);
            if (last.bold == style.bold && last.italic == style.italic && sameColor &&
                last.size == style.size) {
                last.text += piece;
                return;
            }
        }
        style.text = std::string(piece);
        runs.push_back(std::move(style));
    };
    for (const Token& token : Tokenize(text)) {
        if (!token.isTag || !token.honoured) {
            append(token.source);
            continue;
        }
        const int step = token.closing ? -1 : 1;
        switch (token.kind) {
            case TagKind::Bold:
                bold += step;
                break;
            case TagKind::Italic:
                italic += step;
                break;
            case TagKind::Color:
                if (token.closing) {
                    // The stack cannot be empty here: an honoured closing tag has an honoured
                    // opening tag of the same kind before it. The same holds for sizes below.
                    colors.pop_back();
                } else {
                    colors.push_back(token.color);
                }
                break;
            case TagKind::Size:
                if (token.closing) {
                    sizes.pop_back();
                } else {
                    sizes.push_back(token.size);
                }
                break;
        }
    }
    return runs;
}

// Goes through Parse, so the result holds exactly the characters that the runs would draw.
std::string RichText::StripTags(std::string_view text) {
    std::string shown;
    for (const RichTextRun& run : Parse(text)) {
        shown += run.text;
    }
    return shown;
}

}  // namespace Engine
