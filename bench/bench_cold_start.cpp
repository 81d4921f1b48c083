// Cold start of the command: `velmora run --frames 1 --fast` with a fresh data root, from the
// spawn to the exit, against the same binary's `--help`. The help run loads the same binary
// and its libraries and exits before any engine exists, so it is the cost of starting this
// process at all; the difference is the app's own start and shutdown. The goal (under 100 ms
// on this machine) is for the run's own wall time. Each pair is run interleaved so a busy
// machine slows both sides alike; medians keep one slow run from deciding.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/serialize/Serialize.h"

#ifndef VELMORA_BINARY
#error "the build names the velmora binary (VELMORA_BINARY)"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoalMs = 100;

// Runs the binary with `args`, output to /dev/null, no shell; the wall time in ms, or a
// negative value when it could not be started or did not exit with status 0.
double TimedRun(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = VELMORA_BINARY;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A parent folder of our own; each run gets a data root inside it that does not exist yet,
// as on the first start of a fresh install.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "velmora-cold-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        dir = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The scene the run ended in, from its state file: what one frame amounts to.
std::string SceneOf(const fs::path& stateFile) {
    std::ifstream in(stateFile);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    engine::serialize::Json state;
    if (!engine::serialize::ParseJson(text, state) || !state.is_object() ||
        !state.contains("scene") || !state["scene"].is_string())
        return "(no state file)";
    return state["scene"].get<std::string>();
}

void BM_ColdStartVsHelp(benchmark::State& state) {
    Scratch scratch;
    std::vector<double> help, run;
    int n = 0;
    auto pair = [&](bool keep, std::vector<std::string> extra = {}) {
        const fs::path root = scratch.dir / ("data" + std::to_string(n++));
        std::vector<std::string> args{"run",    "--frames",    "1",
                                      "--fast", "--data-root", root.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const double h = TimedRun({"--help"});
        const double r = TimedRun(args);
        std::error_code ec;
        fs::remove_all(root, ec);
        if (h < 0 || r < 0) return false;
        if (keep) {
            help.push_back(h);
            run.push_back(r);
        }
        return true;
    };
    // One unmeasured pair brings the binary and its libraries into the page cache, so the
    // numbers are those of a warm machine rather than of the first start after a build. It
    // alone writes a state file, to say where one frame gets the app.
    const fs::path stateFile = scratch.dir / "state.json";
    if (!pair(false, {"--state", stateFile.string()})) {
        state.SkipWithError("velmora did not start or did not exit with status 0");
        return;
    }
    const std::string scene = SceneOf(stateFile);
    for (auto _ : state) {
        if (!pair(true)) {
            state.SkipWithError("velmora did not start or did not exit with status 0");
            return;
        }
        state.SetIterationTime(run.back() / 1000);
    }
    const double helpMs = Median(help), runMs = Median(run);
    state.counters["help_ms"] = helpMs;
    state.counters["run_ms"] = runMs;
    state.counters["ratio"] = runMs / helpMs;
    std::printf(
        "cold start, medians of %zu runs each (spawn to exit, fresh data root):\n"
        "  velmora --help (process start baseline): %6.1f ms\n"
        "  velmora run --frames 1 --fast:            %6.1f ms, %.2fx the baseline: %.1f ms of "
        "app start, one frame (it ends in scene \"%s\") and shutdown beyond starting the "
        "process\n"
        "  goal, the run's own wall time under %.0f ms: %s (%+.1f ms against the goal)\n",
        run.size(), helpMs, runMs, runMs / helpMs, runMs - helpMs, scene.c_str(), kGoalMs,
        runMs < kGoalMs ? "met" : "missed", runMs - kGoalMs);
}

BENCHMARK(BM_ColdStartVsHelp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
