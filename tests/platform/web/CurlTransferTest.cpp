/*
 * Feeds status and header lines by hand to a CurlTransfer, with no connection, and checks the
 * status and reason it keeps. Each case ends with an ordinary header and the blank line that
 * completes the headers, so a status line read as 0 must still leave the rest readable.
 */
#include <string>

#include "platform/web/CurlTransfer.h"

#include <gtest/gtest.h>

namespace Engine::Detail {
namespace {

TEST(CurlTransferTest, StatusLinesGiveAThreeDigitStatusAndAOneLineReason) {
    struct Case {
        std::string line;
        int status;
        std::string reason;  // "" to leave it unchecked
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n", 200, "OK"},
        {"HTTP/1.1 404\r\n", 404, "Not Found"},
        {"HTTP/2 201 Made  It \r\n", 201, "Made  It"},
        {"HTTP/1.1 99999999999 Big\r\n", 0, ""},
        {"HTTP/1.1 20 Short\r\n", 0, ""},
        {std::string("HTTP/1.1 200 O\0K\r\nX: 1\r\n", 24), 200, "O"},
        {"HTTP/1.1 500 Bad\rX-Injected: 1\r\n", 500, "Bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CurlTransfer transfer(CurlRequest{});
        transfer.TakeHeaderLine(c.line);
        transfer.TakeHeaderLine("Content-Length: 2\r\n");
        transfer.TakeHeaderLine("\r\n");
        EXPECT_EQ(transfer.status, c.status);
        if (!c.reason.empty()) {
            EXPECT_EQ(transfer.reason, c.reason);
        }
        // The length of 3 keeps the NUL in the search set; a plain literal would end before it.
        EXPECT_EQ(transfer.reason.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        EXPECT_EQ(transfer.responseHeaders.Get("Content-Length"), "2");
        EXPECT_TRUE(transfer.headersComplete);
    }
}

}  // namespace
}  // namespace Engine::Detail
