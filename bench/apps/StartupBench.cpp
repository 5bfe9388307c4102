// The game program's start-up, run as a user runs it: a whole process to its first frame headless,
// against the same program printing its version (process start, dynamic linking, static
// initialisation and exit, with no engine). The target is the difference of the two (bench/run's
// "beyond"): the bare process's cost swings with the machine's load, the program's own work much
// less. Besides the time, each case reports the process's peak resident memory (rss_MB).

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

struct Run {
    bool ok = false;
    double seconds = 0.0;
    double peakMegabytes = 0.0;
};

/// Runs the game with `arguments`, its output thrown away, and measures it from spawn to exit.
Run RunGame(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), PENNYROAD_PROGRAM);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    if (spawned != 0) {
        return run;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return run;
    }
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                  static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return run;
}

void Measure(benchmark::State& state, const std::vector<std::string>& arguments) {
    double peak = 0.0;
    for (auto _ : state) {
        const Run run = RunGame(arguments);
        if (!run.ok) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["rss_MB"] = peak;
}

// Start-up to the first frame of the game's scene, headless, with the audio device the machine has
// (on one without sound, the fallback to silence is part of it). That frame is the lobby's first:
// the root asks the scene manager for its start scene, the lobby, in it.
void Startup_HeadlessFirstFrame(benchmark::State& state) {
    Measure(state, {"--headless", "--frames", "1"});
}
BENCHMARK(Startup_HeadlessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void Startup_HeadlessFirstFrame_Reference(benchmark::State& state) {
    Measure(state, {"--version"});
}
BENCHMARK(Startup_HeadlessFirstFrame_Reference)->UseManualTime()->Unit(benchmark::kMillisecond);

// The opening before the game, headless (where its fades take simulated time, so what is measured is
// its own work: its scene, its frames and the game's scene loaded after it), against the same
// frames with the game's scene from the start. The opening takes 150 of the 200 frames at 1/60 s,
// so both runs end in the lobby. In a window the lobby then comes after the fades' time and this.
void Startup_ThroughTheOpening(benchmark::State& state) {
    Measure(state, {"--headless", "--opening", "--frames", "200"});
}
BENCHMARK(Startup_ThroughTheOpening)->UseManualTime()->Unit(benchmark::kMillisecond);

void Startup_ThroughTheOpening_Reference(benchmark::State& state) {
    Measure(state, {"--headless", "--frames", "200"});
}
BENCHMARK(Startup_ThroughTheOpening_Reference)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
