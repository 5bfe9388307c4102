#pragma once

#include <filesystem>
#include <vector>

namespace Engine::Testing {

/// Writes a 16-bit PCM WAV of a 440 Hz sine, `seconds` long, with libsndfile, making its folders.
void WriteSineWav(const std::filesystem::path& file, double seconds, int rate = 22050, int channels = 1,
                  float amplitude = 0.5f);

/// Every sample of a sound file as floats in [-1, 1] (empty when it cannot be read).
std::vector<float> ReadSamples(const std::filesystem::path& file);

}  // namespace Engine::Testing
