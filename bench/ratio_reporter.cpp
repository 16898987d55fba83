// SPDX-License-Identifier: Apache-2.0
#include "ratio_reporter.h"

namespace {

// A single run, or an aggregate that is itself a time (not a spread).
bool IsTime(const benchmark::BenchmarkReporter::Run &run)
{
    return run.aggregate_name.empty() || run.aggregate_name == "mean" || run.aggregate_name == "median";
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    std::vector<Run> withRatios = runs;
    for (Run &run : withRatios) {
        if (run.error_occurred || !IsTime(run))
            continue;
        const std::string &name = run.run_name.function_name;
        // The time is stored under its name and aggregate before any ratio is taken, so a later
        // benchmark can use this one as its baseline; a baseline not yet reported has no entry and
        // adds no counter.
        times_[{name, run.aggregate_name}] = run.GetAdjustedRealTime();
        for (const RatioTo &ratio : baselinesOf_(name)) {
            auto baseline = times_.find({ratio.baseline, run.aggregate_name});
            // A zero baseline time would divide by zero, so no counter is added then.
            if (baseline != times_.end() && baseline->second > 0)
                run.counters[ratio.counter] = benchmark::Counter(run.GetAdjustedRealTime() / baseline->second);
        }
    }
    // The copy is printed because the counters cannot be added to the const runs passed in.
    ConsoleReporter::ReportRuns(withRatios);
}

int RunBenchmarksWithRatios(int argc, char **argv, BaselinesOf baselinesOf)
{
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(baselinesOf));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
