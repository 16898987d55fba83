// SPDX-License-Identifier: Apache-2.0
// The console report of a benchmark program, with each run's time as a ratio to its
// baselines measured in the same run: with repetitions, a mean is compared with the
// baseline's mean and a median with its median. Baselines are registered first, so
// they are reported before what is compared with them.
#ifndef TARVIN_BENCH_RATIO_REPORTER_H
#define TARVIN_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct RatioTo {
    std::string baseline;  // the benchmark's name as reported ("BM_Pread", "Log1/raw")
    std::string counter;   // the counter that shows the ratio ("ratio_to_pread")
};

// Which baselines a benchmark of this name is compared with; none for a baseline.
using BaselinesOf = std::function<std::vector<RatioTo>(const std::string &name)>;

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(BaselinesOf baselinesOf) : baselinesOf_(std::move(baselinesOf)) {}
    void ReportRuns(const std::vector<Run> &runs) override;

private:
    BaselinesOf baselinesOf_;
    std::map<std::pair<std::string, std::string>, double> times_;
};

// The whole main() of a benchmark program that reports ratios.
int RunBenchmarksWithRatios(int argc, char **argv, BaselinesOf baselinesOf);

#endif
