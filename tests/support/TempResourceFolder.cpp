/*
 * Gives a test its own resource folder by switching the global folder that Resources reads, then
 * switching it back on destruction. The constructor saves the old folder before setting the new
 * one, so nested instances must end in reverse order of creation. WritePng encodes in memory and
 * passes through WriteBytes to Write, the one place where files are created.
 */
#include "tests/support/TempResourceFolder.h"

#include <atomic>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "platform/resources/Resources.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace Engine::Testing {

namespace {
// Keeps folders of one process apart, while the process id separates test programs running at
// once: process 4242 gets names ending in 4242-0, then 4242-1.
std::atomic<int> counter{0};
}

TempResourceFolder::TempResourceFolder() : previous_(Resources::Folder()) {
    path_ = std::filesystem::temp_directory_path() /
            ("pennyroad-resources-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can be reused, so leftovers under the same name are cleared first.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    Resources::SetFolder(path_);
}

TempResourceFolder::~TempResourceFolder() {
    Resources::SetFolder(previous_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void TempResourceFolder::Write(std::string_view relative, std::string_view contents) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Also catches a failed open, which leaves the stream in a failed state.
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void TempResourceFolder::WriteBytes(std::string_view relative, const std::vector<std::uint8_t>& bytes) const {
    Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> TempResourceFolder::EncodePng(int width, int height,
                                                        const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    // The last argument is the row stride in bytes: a 2 x 3 picture has 8 bytes per row, so rgba
    // must hold 24.
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        throw std::runtime_error("cannot encode a PNG");
    }
    return png;
}

void TempResourceFolder::WritePng(std::string_view relative, int width, int height,
                                  const std::vector<std::uint8_t>& rgba) const {
    WriteBytes(relative, EncodePng(width, height, rgba));
}

}  // namespace Engine::Testing
