// SPDX-License-Identifier: Apache-2.0
// Command 201 on a 16-sector run (read, format, import into the edit control of a real
// main window) against two baselines measured in the same run: the library read of the
// same 8 KiB alone ("ratio"), and a bare QPlainTextEdit::setPlainText of the same 43,520
// characters ("ratio_to_set_plain_text"). A second benchmark shows that memory stays
// flat: the peak resident set before and after 10,000 read commands.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sector_run.h"
#include "session.h"
#include "kelmor.h"
#include "machine.h"
#include "program.h"

namespace {

constexpr uint32_t kStart = 63;
constexpr uint32_t kCount = 16;
constexpr uint32_t kDriveC = 3;
constexpr int kMemoryReads = 10000;

using Clock = std::chrono::steady_clock;

void StartProgramWindow()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    MachineAttachDemoDisks(0);
    SetUpSessionState();
    StartWindowSystem();
    CreateMainWindow();
}

// The program's edit control: the one visible QPlainTextEdit of the main window.
QPlainTextEdit *ProgramEdit()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *edit = qobject_cast<QPlainTextEdit *>(widget); edit && edit->isVisible())
            return edit;
    return nullptr;
}

// A bare edit of the program edit's size and font, shown like it.
std::unique_ptr<QPlainTextEdit> BaselineEdit(const QPlainTextEdit &like)
{
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setFont(like.font());
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->resize(like.size());
    edit->show();
    return edit;
}

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); 0 when it cannot be read.
double StatusKiB(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    double kib = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::strtod(line + length + 1, nullptr);
            break;
        }
    std::fclose(status);
    return kib;
}

void BM_ReadCommandVersusBaselines(benchmark::State &state)
{
    static unsigned char buffer[kCount * kSectorSize];
    if (ReadSectorRun(hwndClient, kDriveC, kStart, kCount, kMethodBytesLogical) != 1 || !ProgramEdit()) {
        state.SkipWithError("read command failed");
        return;
    }
    const QString text = ProgramEdit()->toPlainText();
    const std::unique_ptr<QPlainTextEdit> baseline = BaselineEdit(*ProgramEdit());
    Clock::duration library{};
    Clock::duration command{};
    Clock::duration setPlainText{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (LOG2_ReadBytes('C', kStart * kSectorSize, sizeof buffer, buffer) != 0)
            state.SkipWithError("library read failed");
        benchmark::DoNotOptimize(buffer);
        const auto t1 = Clock::now();
        if (ReadSectorRun(hwndClient, kDriveC, kStart, kCount, kMethodBytesLogical) != 1)
            state.SkipWithError("read command failed");
        const auto t2 = Clock::now();
        baseline->setPlainText(text);
        const auto t3 = Clock::now();
        library += t1 - t0;
        command += t2 - t1;
        setPlainText += t3 - t2;
        QApplication::processEvents();
    }
    const double iterations = static_cast<double>(state.iterations());
    const auto micros = [iterations](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / iterations;
    };
    state.counters["library_us"] = micros(library);
    state.counters["command_us"] = micros(command);
    state.counters["set_plain_text_us"] = micros(setPlainText);
    state.counters["ratio"] = micros(command) / micros(library);
    state.counters["ratio_to_set_plain_text"] = micros(command) / micros(setPlainText);
    state.counters["text_characters"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadCommandVersusBaselines)->Unit(benchmark::kMicrosecond);

// Every read replaces the edit's text; none may keep the one before alive.
void BM_PeakMemoryOverReadCommands(benchmark::State &state)
{
    for (auto _ : state) {
        const double before = StatusKiB("VmHWM");
        for (int i = 0; i < kMemoryReads; ++i) {
            if (ReadSectorRun(hwndClient, kDriveC, kStart, kCount, kMethodBytesLogical) != 1) {
                state.SkipWithError("read command failed");
                return;
            }
            // As between two commands of the program: the events a read posted (the
            // scroll bars' new ranges) are delivered, not piled up.
            QApplication::processEvents();
        }
        const double after = StatusKiB("VmHWM");
        state.counters["reads"] = kMemoryReads;
        state.counters["peak_rss_before_kib"] = before;
        state.counters["peak_rss_after_kib"] = after;
        state.counters["peak_rss_growth_kib"] = after - before;
    }
}
BENCHMARK(BM_PeakMemoryOverReadCommands)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    StartProgramWindow();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
