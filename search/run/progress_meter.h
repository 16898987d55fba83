// SPDX-License-Identifier: Apache-2.0
// Reports a run's progress after matched blocks, not more often than the interval asks,
// so a fast disk does not flood the window that shows it.
#ifndef TARVIN_PROGRESS_METER_H
#define TARVIN_PROGRESS_METER_H

#include "search_request.h"

#include <chrono>
#include <cstdint>

namespace disksearch {

class ProgressMeter {
public:
    ProgressMeter(std::uint64_t bytesTotal, const ProgressCallback &report,
                  std::chrono::milliseconds interval);

    void BlockMatched(std::uint64_t bytes, std::uint64_t unreadableSectorsSoFar);

private:
    using Clock = std::chrono::steady_clock;

    const ProgressCallback &report_;
    std::chrono::milliseconds interval_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point lastReport_;
    bool reported_ = false;
    SearchProgress progress_;
};

}  // namespace disksearch

#endif
