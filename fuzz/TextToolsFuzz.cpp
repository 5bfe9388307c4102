// The toolbox's text helpers take text from files and settings: any bytes must give an answer
// (no crash, no undefined arithmetic under the sanitizers) that agrees with the pieces the text
// cuts into. Byte 0 picks the piece number and the separator, the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/util/KUtil.h"
#include "framework/util/StringExtensions.h"

namespace {

void Fail(const char* what) {
    std::fprintf(stderr, "TextToolsFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int piece = data[0] & 0x0F;
    const char separator = ";, /"[(data[0] >> 4) & 3];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::int32_t i = -1;
    float f = -1;
    std::int64_t l = -1;
    const bool scanned = Oskel::KUtil::Sscanf(text, piece, i);
    if (scanned != !text.empty() || Oskel::KUtil::Sscanf(text, piece, f) != scanned) {
        Fail("Sscanf answered for empty text or its forms disagree");
    }
    Oskel::KUtil::Sscanf(text, piece, l);

    Engine::Vector3 v(1, 2, 3);
    const auto pieces = text.empty() ? 0 : std::count(text.begin(), text.end(), separator) + 1;
    if (Oskel::KUtil::TryParse(text, v, separator) != (pieces >= 3)) {
        Fail("TryParse disagrees with the number of pieces");
    }

    const std::string token = Oskel::StringExtensions::GetToken(text, piece);
    if (token.find_first_of(" ,\t\n/") != std::string::npos || text.find(token) == std::string_view::npos) {
        Fail("GetToken gave a piece with a separator, or one not in the text");
    }

    if (Oskel::KUtil::StringHash(text) != Oskel::KUtil::StringHash(std::string(text))) {
        Fail("StringHash is not a function of the text");
    }
    return 0;
}
