// SPDX-License-Identifier: Apache-2.0
// One 4 MiB block of random bytes searched to its end without a hit, the way the disk
// search reads, against glibc's memmem for the same exact bytes ("ratio_to_memmem").
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "block_matcher.h"
#include "ratio_reporter.h"
#include "search_pattern.h"

namespace {

using namespace disksearch;

constexpr std::size_t kBlockSize = 4 << 20;

const std::vector<std::uint8_t> &RandomBlock()
{
    // Built once, on the first call, from a fixed seed, so every benchmark and every run searches
    // the same bytes.
    static const std::vector<std::uint8_t> block = [] {
        std::mt19937 random(437);
        std::vector<std::uint8_t> bytes(kBlockSize);
        for (auto &b : bytes) {
            // The cast keeps the low byte; zero is left alone because strchr would match the
            // string's terminating zero.
            b = static_cast<std::uint8_t>(random());
            // No byte of "Boot" in either case: nothing matches, the whole block is read.
            if (b != 0 && std::strchr("BbOoTt", b))
                b = 'x';
        }
        return bytes;
    }();
    return block;
}

void BM_Memmem(benchmark::State &state)
{
    const auto &block = RandomBlock();
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(block.data(), block.size(), "Boot", 4));
    // The bytes per iteration make Google Benchmark report throughput, comparable with the
    // matchers'.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlockSize));
}

template <typename Matcher>
void Search(benchmark::State &state, const char *typed, PatternKind kind, bool ignoreCase)
{
    const auto &block = RandomBlock();
    // The pattern is compiled once, outside the timed loop.
    const BytePattern pattern = CompilePattern(typed, kind, ignoreCase).bytes;
    for (auto _ : state) {
        // Each iteration builds a fresh matcher, so no state carries over from the last pass; the
        // backward matcher is given the block's size where the forward one gets 0.
        Matcher matcher(pattern, std::is_same_v<Matcher, ForwardMatcher> ? 0 : kBlockSize);
        // The whole block goes in one call; DoNotOptimize keeps the unused result from being
        // dropped.
        benchmark::DoNotOptimize(matcher.Feed({block.data(), block.size(), 0}));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBlockSize));
}

void Forward(benchmark::State &state, const char *typed, PatternKind kind, bool ignoreCase)
{
    Search<ForwardMatcher>(state, typed, kind, ignoreCase);
}

void Backward(benchmark::State &state, const char *typed, PatternKind kind, bool ignoreCase)
{
    Search<BackwardMatcher>(state, typed, kind, ignoreCase);
}

BENCHMARK(BM_Memmem);
// Names are reported as "Forward/Exact" and so on, each compared with BM_Memmem.
BENCHMARK_CAPTURE(Forward, Exact, "Boot", PatternKind::Text, false);
BENCHMARK_CAPTURE(Forward, IgnoreCase, "Boot", PatternKind::Text, true);
BENCHMARK_CAPTURE(Forward, Wildcard, "42 ?? 6F 74", PatternKind::Hex, false);
BENCHMARK_CAPTURE(Forward, Utf16, "Boot", PatternKind::Utf16, true);
BENCHMARK_CAPTURE(Backward, Exact, "Boot", PatternKind::Text, false);
BENCHMARK_CAPTURE(Backward, IgnoreCase, "Boot", PatternKind::Text, true);

}  // namespace

int main(int argc, char **argv)
{
    // BM_Memmem is registered first, so its time is recorded before any search that is divided by
    // it.
    return RunBenchmarksWithRatios(argc, argv, [](const std::string &name) -> std::vector<RatioTo> {
        if (name == "BM_Memmem")
            return {};
        return {{"BM_Memmem", "ratio_to_memmem"}};
    });
}
