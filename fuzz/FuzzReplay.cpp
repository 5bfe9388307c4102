// Runs fuzz targets over inputs on disk without libFuzzer, so the checked-in corpora replay as
// ordinary tests in every build. A failing input ends the program the way it ends the fuzzer
// (the target aborts, or a sanitizer reports); the last "input:" line names it.
//
//   fuzz_replay <Target> <file or folder>...     e.g. fuzz_replay XmlFuzz fuzz/corpus/Xml
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace {

const Fuzz::Target* FindTarget(const char* name) {
    for (std::size_t i = 0; i < Fuzz::kTargetCount; ++i) {
        if (std::strcmp(Fuzz::kTargets[i].name, name) == 0)
            return &Fuzz::kTargets[i];
    }
    return nullptr;
}

/// The files named, folders expanded to the regular files in them, each folder's in name order.
bool CollectInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
        inputs.push_back(path);
        return true;
    }
    if (!std::filesystem::is_directory(path, error))
        return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <Target> <file or folder>...\n", argv[0]);
        return 2;
    }
    const Fuzz::Target* target = FindTarget(argv[1]);
    if (target == nullptr) {
        std::fprintf(stderr, "fuzz_replay: no target named %s; there are:", argv[1]);
        for (std::size_t i = 0; i < Fuzz::kTargetCount; ++i)
            std::fprintf(stderr, " %s", Fuzz::kTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i) {
        if (!CollectInputs(argv[i], inputs)) {
            std::fprintf(stderr, "fuzz_replay: %s is neither a file nor a folder\n", argv[i]);
            return 2;
        }
    }
    // An empty corpus would pass without testing anything.
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz_replay: no inputs for %s\n", target->name);
        return 2;
    }
    if (target->initialize != nullptr) {
        target->initialize(&argc, &argv);
    }
    for (const std::filesystem::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        if (!file.eof() && file.fail()) {
            std::fprintf(stderr, "fuzz_replay: cannot read %s\n", input.c_str());
            return 2;
        }
        std::printf("input: %s (%zu bytes)\n", input.c_str(), bytes.size());
        std::fflush(stdout);
        // libFuzzer hands the target its own copy; a null pointer for an empty input is avoided.
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        data.reserve(1);
        target->testOneInput(data.data(), data.size());
    }
    std::printf("%s: %zu input(s) replayed without a finding\n", target->name, inputs.size());
    return 0;
}
