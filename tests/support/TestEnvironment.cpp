// Every test program starts in the same surroundings, whatever the shell that runs it: the null
// audio backend (tests are silent; a test that wants OpenAL picks it itself) and a data folder of
// the build's own, so what the game keeps between runs (the school outbox, the player's options)
// never lands in the home folder of whoever runs the suite. Done before main, as ctest's per-test environment
// cannot carry more than one variable into the discovered GoogleTest cases.
#include <cstdlib>
#include <filesystem>

namespace {

const bool kSurroundingsSet = [] {
    ::setenv("PENNYROAD_AUDIO", "null", 0);
    std::error_code ignored;
    std::filesystem::create_directories(PENNYROAD_TEST_DATA_HOME, ignored);
    ::setenv("XDG_DATA_HOME", PENNYROAD_TEST_DATA_HOME, 1);
    // The player's options too: a test never reads or writes the options of whoever runs it.
    const std::filesystem::path config = std::filesystem::path(PENNYROAD_TEST_DATA_HOME) / "config";
    std::filesystem::create_directories(config, ignored);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    return true;
}();

}  // namespace
