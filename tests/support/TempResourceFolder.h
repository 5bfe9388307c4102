#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Testing {

/// A fresh resource folder for one test: made empty under the system's temp folder, set as the
/// folder Resources reads, removed (and the previous folder restored) at the end.
class TempResourceFolder {
public:
    TempResourceFolder();
    ~TempResourceFolder();
    TempResourceFolder(const TempResourceFolder&) = delete;
    TempResourceFolder& operator=(const TempResourceFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// Writes `contents` to `relative` inside the folder, making its folders.
    void Write(std::string_view relative, std::string_view contents) const;
    void WriteBytes(std::string_view relative, const std::vector<std::uint8_t>& bytes) const;
    /// Writes an RGBA PNG; `rgba` lists rows from the top of the picture, as PNG files store them.
    void WritePng(std::string_view relative, int width, int height,
                  const std::vector<std::uint8_t>& rgba) const;

    static std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace Engine::Testing
