// SPDX-License-Identifier: Apache-2.0
// The loop of a benchmark that reads one run of bytes again and again.
#ifndef TARVIN_BENCH_READ_LOOP_H
#define TARVIN_BENCH_READ_LOOP_H

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Calls `read` with a buffer of `bytes` bytes for every iteration; a read that fails
// (returns false) ends the benchmark with an error.
template <typename Read>
void ReadLoop(benchmark::State &state, size_t bytes, Read read)
{
    std::vector<unsigned char> buffer(bytes);
    for (auto _ : state) {
        if (!read(buffer.data())) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

#endif
