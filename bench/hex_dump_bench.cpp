// SPDX-License-Identifier: Apache-2.0
// The hex dump text of a 16-sector run, formatted and parsed, against a memcpy of the
// same 43,520 characters measured in the same run ("ratio_to_memcpy").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "hex_dump.h"
#include "sector_size.h"

namespace {

constexpr uint32_t kCount = 16;
constexpr size_t kBytes = kCount * kSectorSize;
constexpr size_t kTextLength = kCount * kHexSectorTextLength;

// Set by BM_MemcpyText and read by ReportRatio, so the baseline must run before the other two. If
// it is filtered out, this stays 0 and no ratio_to_memcpy counter is written.
double memcpyNanoseconds = 0;

std::vector<unsigned char> SampleBytes()
{
    // The fixed seed makes every run format the same bytes. The cast keeps only the low 8 bits of
    // each 32-bit draw.
    std::mt19937 random(42);
    std::vector<unsigned char> bytes(kBytes);
    for (auto &b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

void ReportRatio(benchmark::State &state, double nanosecondsPerIteration)
{
    // Throughput counts the text characters, not the binary bytes, for both formatting and
    // parsing.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextLength));
    if (memcpyNanoseconds > 0)
        state.counters["ratio_to_memcpy"] = nanosecondsPerIteration / memcpyNanoseconds;
}

template <typename Body>
double TimeLoop(benchmark::State &state, Body body)
{
    // The timing is taken here rather than from the library, so the per-iteration time can be
    // computed inside the benchmark and turned into a ratio. It includes the loop overhead.
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

// The baseline; registered first so that it runs first.
void BM_MemcpyText(benchmark::State &state)
{
    std::vector<char> source(kTextLength, 'x');
    std::vector<char> target(kTextLength);
    memcpyNanoseconds = TimeLoop(state, [&] {
        std::memcpy(target.data(), source.data(), kTextLength);
        // Without these two calls the copy into a buffer that is never read could be optimized
        // away.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTextLength));
}

void BM_FormatRunText(benchmark::State &state)
{
    const auto bytes = SampleBytes();
    std::vector<char> text(kTextLength);
    const double ns = TimeLoop(state, [&] {
        FormatRunText(bytes.data(), kCount, text.data());
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
    });
    ReportRatio(state, ns);
}

void BM_ParseRunText(benchmark::State &state)
{
    const auto bytes = SampleBytes();
    std::vector<char> text(kTextLength);
    // The text is formatted once outside the timed loop, so the loop times parsing alone.
    FormatRunText(bytes.data(), kCount, text.data());
    std::vector<unsigned char> parsed(kBytes);
    const double ns = TimeLoop(state, [&] {
        benchmark::DoNotOptimize(ParseRunText(text.data(), kTextLength, kCount, parsed.data()));
        benchmark::ClobberMemory();
    });
    // Only the last iteration's output is checked, after timing ends.
    if (parsed != bytes)
        state.SkipWithError("parsed bytes differ from the formatted ones");
    ReportRatio(state, ns);
}

}  // namespace

BENCHMARK(BM_MemcpyText);
BENCHMARK(BM_FormatRunText);
BENCHMARK(BM_ParseRunText);

BENCHMARK_MAIN();
