// SPDX-License-Identifier: Apache-2.0
#include "progress_meter.h"

namespace disksearch {

ProgressMeter::ProgressMeter(std::uint64_t bytesTotal, const ProgressCallback &report,
                             std::chrono::milliseconds interval)
    : report_(report), interval_(interval)
{
    // started_ is set at construction, so the rate also counts the time before the first block.
    progress_.bytesTotal = bytesTotal;
}

void ProgressMeter::BlockMatched(std::uint64_t bytes, std::uint64_t unreadableSectorsSoFar)
{
    // Totals are updated on every block, even when the report is skipped, so the next report
    // includes them.
    progress_.bytesDone += bytes;
    progress_.unreadableSectors = unreadableSectorsSoFar;
    const Clock::time_point now = Clock::now();
    // reported_ is false until the first report, so the first block always reports. With no
    // callback, nothing is reported.
    if (!report_ || (reported_ && now - lastReport_ < interval_))
        return;
    const std::chrono::duration<double> elapsed = now - started_;
    // The average rate since the start, with 0 when no time has passed so there is no division by
    // zero.
    progress_.bytesPerSecond =
        elapsed.count() > 0 ? static_cast<double>(progress_.bytesDone) / elapsed.count() : 0;
    reported_ = true;
    lastReport_ = now;
    report_(progress_);
}

}  // namespace disksearch
