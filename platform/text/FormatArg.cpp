/*
 * Turns one type-erased argument into text by switching on its kind tag and passing the matching
 * union member on. Numbers, date-times and custom objects also receive the item's format; the
 * other kinds are written directly.
 */
#include "platform/text/FormatArg.h"

#include <locale>
#include <sstream>

#include "platform/text/DateTime.h"
#include "platform/text/NumberFormatter.h"
#include "platform/text/Utf8.h"

namespace Engine {

// The object and the callback must belong together, since the callback casts the pointer back to
// the type it was made for. A new stream for each call keeps flags set by one operator<< from
// reaching the next value.
void FormatDetail::AppendStreamed(std::string& out, const void* object,
                                  void (*write)(std::ostream&, const void*)) {
    std::ostringstream stream;
    // The classic locale keeps the user's locale from adding digit grouping to streamed numbers.
    stream.imbue(std::locale::classic());
    write(stream, object);
    out += std::move(stream).str();
}

void FormatArg::AppendTo(std::string& out, std::string_view format) const {
    // Strings, characters and truth values ignore the item's format, as they do in .NET.
    switch (kind_) {
        case Kind::None:
            return;
        case Kind::Boolean:
            out += boolean_ ? "True" : "False";
            return;
        case Kind::Byte:
            out += byte_;
            return;
        case Kind::CodePoint:
            Utf8::Append(out, codePoint_);
            return;
        case Kind::Signed:
            // The byte width matters for hexadecimal: a 4-byte -1 with "X" gives FFFFFFFF rather
            // than sixteen digits.
            NumberFormatter::AppendSigned(out, signed_, format, size_);
            return;
        case Kind::Unsigned:
            NumberFormatter::AppendUnsigned(out, unsigned_, format, size_);
            return;
        case Kind::Single:
            NumberFormatter::AppendSingle(out, single_, format);
            return;
        case Kind::Double:
            NumberFormatter::AppendDouble(out, double_, format);
            return;
        case Kind::String:
            out.append(string_.data, string_.size);
            return;
        case Kind::DateTime:
            dateTime_->AppendTo(out, format);
            return;
        case Kind::Custom:
            custom_.append(out, custom_.object, format);
            return;
    }
}

}  // namespace Engine
