// Tarvin from process start to its first painted window, against a minimal Qt program
// that opens one window, both spawned alternately in the same run under the offscreen
// platform. Tarvin ends after its first paint through PMWIN_EXIT_AFTER_FIRST_PAINT.
// Counter "ratio": how many times the baseline's start-up Tarvin's takes.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the program to its end; its duration, or a negative one when it failed.
Clock::duration RunOnce(const char *program)
{
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "PMWIN_EXIT_AFTER_FIRST_PAINT=1"};
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("PMWIN_EXIT_AFTER_FIRST_PAINT=", 0) != 0)
            environment.push_back(entry);
    }
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), nullptr};

    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0)
        return Clock::duration(-1);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto took = Clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : Clock::duration(-1);
}

void BM_StartupVersusMinimalQtWindow(benchmark::State &state)
{
    Clock::duration baseline{};
    Clock::duration tarvin{};
    for (auto _ : state) {
        const auto b = RunOnce(MINIMAL_QT_WINDOW);
        const auto t = RunOnce(TARVIN_BINARY);
        if (b.count() < 0 || t.count() < 0) {
            state.SkipWithError("a process did not end with status 0");
            break;
        }
        baseline += b;
        tarvin += t;
    }
    const double runs = static_cast<double>(state.iterations());
    const double baselineMs = std::chrono::duration<double, std::milli>(baseline).count() / runs;
    const double tarvinMs = std::chrono::duration<double, std::milli>(tarvin).count() / runs;
    state.counters["minimal_qt_ms"] = baselineMs;
    state.counters["tarvin_ms"] = tarvinMs;
    state.counters["ratio"] = tarvinMs / baselineMs;
}
BENCHMARK(BM_StartupVersusMinimalQtWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
