// Command 201 on a 16-sector run (read, format, import into the edit control of a real
// main window) against the library read of the same 8 KiB alone, in the same run.
// Counter "ratio": how many times the library read the whole command takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "core/sector_run.h"
#include "core/session.h"
#include "diskaccess/kelmor.h"
#include "platform/dos/machine.h"
#include "ui/program.h"

namespace {

constexpr uint32_t kStart = 63;
constexpr uint32_t kCount = 16;
constexpr uint32_t kDriveC = 3;

using Clock = std::chrono::steady_clock;

void StartProgramWindow()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    MachineAttachDemoDisks();
    SetUpSessionState();
    StartWindowSystem();
    CreateMainWindow();
}

void BM_ReadCommandVersusLibraryRead(benchmark::State &state)
{
    static unsigned char buffer[kCount * kSectorSize];
    Clock::duration library{};
    Clock::duration command{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (LOG2_ReadBytes('C', kStart * kSectorSize, sizeof buffer, buffer) != 0)
            state.SkipWithError("library read failed");
        benchmark::DoNotOptimize(buffer);
        const auto t1 = Clock::now();
        if (ReadSectorRun(hwndClient, kDriveC, kStart, kCount, kMethodBytesLogical) != 1)
            state.SkipWithError("read command failed");
        const auto t2 = Clock::now();
        library += t1 - t0;
        command += t2 - t1;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double libraryUs = std::chrono::duration<double, std::micro>(library).count() / iterations;
    const double commandUs = std::chrono::duration<double, std::micro>(command).count() / iterations;
    state.counters["library_us"] = libraryUs;
    state.counters["command_us"] = commandUs;
    state.counters["ratio"] = commandUs / libraryUs;
}
BENCHMARK(BM_ReadCommandVersusLibraryRead)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    StartProgramWindow();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
