/*
 * Checks the formats that web code puts on the wire: form-encoded text, multipart bodies, form
 * objects and header lists. The tests work on plain values, with no server and no frames. Expected
 * output is spelled out byte for byte, and boundaries, names or values that would break a
 * multipart body or a header have to be refused with std::invalid_argument.
 */
#include <string>
#include <vector>

#include "platform/web/HttpHeaders.h"
#include "platform/web/MultipartBody.h"
#include "platform/web/UrlEncoding.h"
#include "platform/web/WWWForm.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(UrlEncodingTest, EncodesAndDecodesFormText) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"abc-_.~XYZ019", "abc-_.~XYZ019"},
                 {"a b", "a+b"},
                 {"a&b=c+d", "a%26b%3Dc%2Bd"},
                 {"김", "%EA%B9%80"},
                 {"", ""}};
    // Each row must hold in both directions. A space becomes '+', so a real '+' has to become %2B
    // or it would come back as a space. The Korean letter is three UTF-8 bytes, each escaped on
    // its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(UrlEncoding::Encode(c.plain), c.encoded);
        EXPECT_EQ(UrlEncoding::Decode(c.encoded), c.plain);
    }
    EXPECT_EQ(UrlEncoding::Decode("100%"), "100%") << "a lone percent stays";
    // Neither is a full escape: zz is not hexadecimal and %4 has one digit, so both stay as
    // written.
    EXPECT_EQ(UrlEncoding::Decode("%zz%4"), "%zz%4");
    // The gap in && gives no pair, b without '=' gets an empty value, and only the first '='
    // splits, so the last value keeps its own.
    const auto pairs = UrlEncoding::ParseQuery("a=1&&b&c=x%20y=z");
    EXPECT_EQ(pairs,
              (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", ""}, {"c", "x y=z"}}));
}

TEST(MultipartBodyTest, RefusesBoundariesAndNamesThatWouldBreakTheBody) {
    const std::vector<MultipartFormSection> fine = {MultipartFormSection::Field("a", "1")};
    EXPECT_NO_THROW(MultipartBody::Encode(fine, "simple-boundary_1"));
    EXPECT_THROW(MultipartBody::Encode(fine, ""), std::invalid_argument);
    // MIME allows at most 70 characters in a boundary, so 71 is one too many.
    EXPECT_THROW(MultipartBody::Encode(fine, std::string(71, 'a')), std::invalid_argument);
    EXPECT_THROW(MultipartBody::Encode(fine, "has\r\nbreak"), std::invalid_argument);
    // The value contains "--bnd", which a reader would take for the start of the next part.
    EXPECT_THROW(MultipartBody::Encode({MultipartFormSection::Field("a", "x--bnd y")}, "bnd"),
                 std::invalid_argument);
    // The quote would end name="..." too early.
    EXPECT_THROW(MultipartBody::Encode({MultipartFormSection::Field("a\"b", "1")}, "bnd"),
                 std::invalid_argument);
    const std::string one = MultipartBody::GenerateBoundary();
    EXPECT_EQ(one.size(), 40u);
    EXPECT_NE(one, MultipartBody::GenerateBoundary());
}

TEST(WWWFormTest, MultipartOnlyWithBinaryData) {
    WWWForm form;
    form.AddField("a", "1");
    EXPECT_FALSE(form.IsMultipart());
    EXPECT_EQ(form.ContentType(), "application/x-www-form-urlencoded");
    // One binary part moves the whole form to multipart, including the field added before it.
    form.AddBinaryData("f", {0x00, 0xff});
    EXPECT_TRUE(form.IsMultipart());
    EXPECT_THROW(form.Encode(), std::invalid_argument) << "multipart needs a boundary";
    // Only a name and bytes were given, so the file name and content type are the defaults. The
    // length 2 keeps the zero byte, at which a plain literal would end.
    EXPECT_EQ(form.Encode("B"),
              "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"file.dat\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n" +
                  std::string("\x00\xff", 2) + "\r\n--B--\r\n");
}

TEST(HttpHeadersTest, NamesIgnoreCaseAndValuesCannotSplitARequest) {
    HttpHeaders headers;
    headers.Add("Accept", "a");
    headers.Add("accept", "b");
    headers.Add("X-One", "1");
    EXPECT_EQ(headers.GetValues("ACCEPT"), (std::vector<std::string>{"a", "b"}));
    // Replaces both earlier values and takes over the new spelling of the name.
    headers.Set("ACCEPT", "c");
    EXPECT_EQ(headers.GetValues("accept"), (std::vector<std::string>{"c"}));
    EXPECT_EQ(headers.Entries().back().first, "ACCEPT") << "a set value goes last";
    EXPECT_TRUE(headers.Remove("x-one"));
    EXPECT_FALSE(headers.Remove("x-one"));
    // Covers line breaks in a value and in a name, a name that is empty or holds a space or colon,
    // and a zero byte, kept in the string by its length of 3.
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"X", "a\r\nInjected: 1"},
                                                          {"X\nY", "1"},
                                                          {"", "1"},
                                                          {"X Y", "1"},
                                                          {"X:", "1"},
                                                          {"X", std::string("a\0b", 3)}}) {
        EXPECT_THROW(headers.Add(name, value), std::invalid_argument) << name;
    }
}

}  // namespace
}  // namespace Engine
