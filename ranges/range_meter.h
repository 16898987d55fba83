// SPDX-License-Identifier: Apache-2.0
// A run's clock: whether it was cancelled, and its progress reported no more often than
// asked, with the speed since the start.
#ifndef TARVIN_RANGE_METER_H
#define TARVIN_RANGE_METER_H

#include <chrono>
#include <cstdint>

#include "range_run.h"

namespace sectorrange {

class RangeMeter {
public:
    RangeMeter(const RunControl &control, std::uint64_t sectorsTotal);

    bool Cancelled() const;
    // After a block: reports when the interval has passed since the last report.
    void Advance(std::uint64_t sectorsDone);
    // At the end, whatever the interval.
    void Finish(std::uint64_t sectorsDone);

private:
    void Report(std::uint64_t sectorsDone, std::chrono::steady_clock::time_point now);

    const RunControl &control_;
    std::uint64_t total_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastReport_;
    bool reported_ = false;
};

}  // namespace sectorrange

#endif
