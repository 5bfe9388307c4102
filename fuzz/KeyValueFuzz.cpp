// Key=value files are edited by hand: any bytes must load (what cannot be read is skipped), and a
// store that saves loads back to the same pairs in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "framework/data/KFile.h"
#include "framework/data/SimpleDictionary.h"
#include "platform/host/Application.h"
#include "platform/log/LogConsole.h"

namespace {

std::filesystem::path g_folder;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "KeyValueFuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogConsole::SetStandardErrorEnabled(false);
    // Saves go to the data folder: a scratch one, never the home folder of whoever fuzzes.
    g_folder = std::filesystem::temp_directory_path() / ("keyvalue-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_folder);
    ::setenv("XDG_DATA_HOME", g_folder.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = (g_folder / "input.txt").string();
    Oskel::KFile::WriteAllBytes(input, std::span(data, size));
    Oskel::SimpleDictionary store;
    store.Load(input);
    if (store.Keys().size() != store.Values().size()) {
        Fail("keys and values out of step");
    }
    if (!store.Save("saved.txt")) {
        return 0;
    }
    Oskel::SimpleDictionary again;
    again.Load((Engine::Application::persistentDataPath() / "saved.txt").string());
    if (again.Keys() != store.Keys() || again.Values() != store.Values()) {
        Fail("a saved store loads back otherwise");
    }
    return 0;
}
