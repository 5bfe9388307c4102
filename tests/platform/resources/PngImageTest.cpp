#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/resources/PngImage.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// Two by one: red, then half-transparent blue.
const std::vector<std::uint8_t> kPixels{255, 0, 0, 255, 0, 0, 255, 128};

/// The file with `chunk` (length, type and data, CRC added as zero: the decoder does not check
/// CRCs) inserted before its first IDAT.
std::vector<std::uint8_t> WithChunkBeforeData(std::vector<std::uint8_t> file,
                                              std::vector<std::uint8_t> chunk) {
    const std::string text(file.begin(), file.end());
    const std::size_t idat = text.find("IDAT") - 4;
    chunk.insert(chunk.end(), {0, 0, 0, 0});
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(idat), chunk.begin(), chunk.end());
    return file;
}

TEST(PngImageTest, EmptyDataChunksAddNothing) {
    const std::vector<std::uint8_t> file = Testing::TempResourceFolder::EncodePng(2, 1, kPixels);
    const std::vector<std::uint8_t> withEmpty = WithChunkBeforeData(file, {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
    ASSERT_EQ(withEmpty.size(), file.size() + 12);
    const PngImage image = PngImage::Decode(withEmpty);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels, kPixels);
}

TEST(PngImageTest, DamagedFilesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> file = Testing::TempResourceFolder::EncodePng(2, 1, kPixels);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0}, "not a readable PNG"},
        // A chunk claiming two gigabytes in a small file: refused before anything is reserved for it.
        {"forged chunk length", WithChunkBeforeData(file, {0x7F, 0xFF, 0xFF, 0xF0, 'I', 'D', 'A', 'T'}),
         "a chunk runs past the end of the file"},
        {"cut short", std::vector<std::uint8_t>(file.begin(), file.begin() + 40), "not a readable PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)PngImage::Decode(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace Engine
