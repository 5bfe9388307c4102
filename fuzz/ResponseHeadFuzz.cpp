// The head of an HTTP answer comes from the server: the status line and header fields, line by
// line as curl hands them over, must give a status of at most three digits, a one-line reason
// and header fields without line breaks or NULs, and announce the end of the head at most once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/web/CurlTransfer.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "ResponseHeadFuzz: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

bool OneLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

// The input is the head as the server sent it; each line (with its '\n') goes to the transfer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Engine::Detail::CurlTransfer transfer(Engine::Detail::CurlRequest{});
    int completions = 0;
    transfer.onHeadersComplete = [&] { ++completions; };
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = input.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? input.size() : end + 1;
        transfer.TakeHeaderLine(input.substr(start, next - start));
        start = next;
    }
    if (transfer.status < 0 || transfer.status > 999) {
        Fail("a status of more than three digits", std::to_string(transfer.status));
    }
    if (!OneLine(transfer.reason)) {
        Fail("a reason phrase spans lines", transfer.reason);
    }
    for (const auto& [name, value] : transfer.responseHeaders) {
        if (name.empty() || !OneLine(name) || !OneLine(value)) {
            Fail("a header field is empty or spans lines", name + ": " + value);
        }
    }
    if (completions > 1 || (completions == 1) != transfer.headersComplete) {
        Fail("the end of the head was announced more than once or not as recorded", input);
    }
    return 0;
}
