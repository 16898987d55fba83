// SPDX-License-Identifier: Apache-2.0
// Tarvin from process start to its first painted window, against a minimal Qt program
// that opens one window, both spawned alternately in the same run under the offscreen
// platform. Both end after their first paint through the same preloaded object
// (first_paint_exit), so neither carries a stop watch of its own.
// Counters: "ratio", how many times the baseline's start-up Tarvin's takes;
// "peak_memory_ratio", Tarvin's peak resident set (VmHWM) over the baseline's, with
// both peaks in MB. The same window drawing one word (minimal_qt_window --text) is
// measured too: "text_window_ratio" is what any window showing text takes over the
// baseline, the floor under "ratio", and "ratio_to_text_window" Tarvin over it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    bool ok;
    Clock::duration took;
    double peakMegabytes;   // the process's VmHWM when it ended
};

// Runs the program to its end with the first-paint exit preloaded.
Run RunOnce(const char *program, const char *argument = nullptr)
{
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen",
                                             std::string("LD_PRELOAD=") + FIRST_PAINT_EXIT};
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0)
            environment.push_back(entry);
    }
    std::vector<char *> envp;
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program), const_cast<char *>(argument), nullptr};

    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0)
        return Run{false, {}, 0};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return Run{false, {}, 0};
    const auto took = Clock::now() - start;
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return Run{ok, took, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

void BM_StartupVersusMinimalQtWindow(benchmark::State &state)
{
    Clock::duration baseline{};
    Clock::duration textWindow{};
    Clock::duration tarvin{};
    double baselinePeak = 0;
    double textWindowPeak = 0;
    double tarvinPeak = 0;
    for (auto _ : state) {
        const Run b = RunOnce(MINIMAL_QT_WINDOW);
        const Run w = RunOnce(MINIMAL_QT_WINDOW, "--text");
        const Run t = RunOnce(TARVIN_BINARY);
        if (!b.ok || !w.ok || !t.ok) {
            state.SkipWithError("a process did not end with status 0");
            break;
        }
        baseline += b.took;
        textWindow += w.took;
        tarvin += t.took;
        baselinePeak = std::max(baselinePeak, b.peakMegabytes);
        textWindowPeak = std::max(textWindowPeak, w.peakMegabytes);
        tarvinPeak = std::max(tarvinPeak, t.peakMegabytes);
    }
    const double runs = static_cast<double>(state.iterations());
    const auto ms = [runs](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / runs; };
    state.counters["minimal_qt_ms"] = ms(baseline);
    state.counters["text_window_ms"] = ms(textWindow);
    state.counters["tarvin_ms"] = ms(tarvin);
    state.counters["ratio"] = ms(tarvin) / ms(baseline);
    state.counters["text_window_ratio"] = ms(textWindow) / ms(baseline);
    state.counters["ratio_to_text_window"] = ms(tarvin) / ms(textWindow);
    state.counters["minimal_qt_peak_mb"] = baselinePeak;
    state.counters["text_window_peak_mb"] = textWindowPeak;
    state.counters["tarvin_peak_mb"] = tarvinPeak;
    state.counters["peak_memory_ratio"] = tarvinPeak / baselinePeak;
    state.counters["text_window_peak_memory_ratio"] = textWindowPeak / baselinePeak;
}
BENCHMARK(BM_StartupVersusMinimalQtWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
