// Every test program starts in the same surroundings, whatever the shell that runs it: the null
// audio backend (tests are silent; a test that wants OpenAL picks it itself) and a data folder of
// the build's own, so what the game keeps between runs (the school outbox) never lands in the home
// folder of whoever runs the suite. Done before main, as ctest's per-test environment cannot carry
// more than one variable into the discovered GoogleTest cases.
#include <cstdlib>
#include <filesystem>

namespace {

const bool kSurroundingsSet = [] {
    ::setenv("PENNYROAD_AUDIO", "null", 0);
    std::error_code ignored;
    std::filesystem::create_directories(PENNYROAD_TEST_DATA_HOME, ignored);
    ::setenv("XDG_DATA_HOME", PENNYROAD_TEST_DATA_HOME, 1);
    return true;
}();

}  // namespace
