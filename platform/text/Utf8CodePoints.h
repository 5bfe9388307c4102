#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace Engine {

/// The code points of a UTF-8 text as a forward range of char32_t, decoded on the fly:
///   for (char32_t c : Utf8::CodePoints(text)) ...
/// Ill-formed input never stops the walk and is never read past its end: each maximal ill-formed
/// subpart (the Unicode recommendation also followed by browsers) yields one U+FFFD.
///
/// Hand-written rather than built on utf8proc_iterate because that reports an error without saying
/// how many bytes to skip, and the walk must not allocate.
class Utf8CodePoints {
public:
    static constexpr char32_t kReplacement = U'\uFFFD';

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const char32_t*;
        using reference = char32_t;

        Iterator() = default;
        Iterator(std::string_view text, std::size_t offset) : text_(text), offset_(offset) { Load(); }

        char32_t operator*() const { return current_; }
        Iterator& operator++() {
            offset_ = next_;
            Load();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return offset_ == other.offset_; }

        /// Byte offset of the current code point in the text.
        std::size_t Offset() const { return offset_; }
        /// Byte length of the current code point (or of the ill-formed bytes it replaces).
        std::size_t ByteLength() const { return next_ - offset_; }

    private:
        void Load() {
            next_ = offset_;
            current_ = offset_ < text_.size() ? DecodeNext(text_, next_) : U'\0';
        }

        std::string_view text_;
        std::size_t offset_ = 0;
        std::size_t next_ = 0;
        char32_t current_ = U'\0';
    };

    explicit Utf8CodePoints(std::string_view text) : text_(text) {}

    Iterator begin() const { return Iterator(text_, 0); }
    Iterator end() const { return Iterator(text_, text_.size()); }

    /// Decodes the code point that starts at `offset` (which must be inside the text) and moves
    /// `offset` past it, or past the maximal ill-formed subpart for which it returns U+FFFD.
    static char32_t DecodeNext(std::string_view text, std::size_t& offset) noexcept {
        const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byteAt(offset);
        if (lead < 0x80) {
            ++offset;
            return lead;
        }
        // Expected length and the range the second byte must fall in; the narrower ranges after
        // E0, ED, F0 and F4 exclude overlong forms, surrogates and values above U+10FFFF.
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        char32_t value;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            ++offset;
            return kReplacement;
        }
        std::size_t i = offset + 1;
        for (std::size_t k = 1; k < length; ++k, ++i) {
            if (i >= text.size()) {
                offset = i;
                return kReplacement;
            }
            const unsigned char b = byteAt(i);
            if (b < low || b > high) {
                offset = i;
                return kReplacement;
            }
            value = (value << 6) | (b & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        offset = i;
        return value;
    }

private:
    std::string_view text_;
};

}  // namespace Engine
