// SPDX-License-Identifier: Apache-2.0
#include "range_meter.h"

#include "sector_size.h"

namespace sectorrange {

// start_ is taken here, so the reported speed counts the time from construction on, not from the
// first block.
RangeMeter::RangeMeter(const RunControl &control, std::uint64_t sectorsTotal)
    : control_(control), total_(sectorsTotal), start_(std::chrono::steady_clock::now())
{
}

bool RangeMeter::Cancelled() const
{
    // A null cancel pointer means the run cannot be cancelled. A relaxed load is enough because
    // only the flag itself is read.
    return control_.cancel && control_.cancel->load(std::memory_order_relaxed);
}

void RangeMeter::Advance(std::uint64_t sectorsDone)
{
    if (!control_.progress)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first call always reports. Later calls report only once the interval has passed: with
    // 250 ms, calls 100 ms and 200 ms after a report are skipped.
    if (!reported_ || now - lastReport_ >= control_.interval)
        Report(sectorsDone, now);
}

void RangeMeter::Finish(std::uint64_t sectorsDone)
{
    if (control_.progress)
        Report(sectorsDone, std::chrono::steady_clock::now());
}

void RangeMeter::Report(std::uint64_t sectorsDone, std::chrono::steady_clock::time_point now)
{
    // The speed is the mean since the start. Example: 1,048,576 sectors after 2 s is 536,870,912
    // bytes, or 268,435,456 bytes per second.
    const double seconds = std::chrono::duration<double>(now - start_).count();
    RangeProgress progress;
    progress.sectorsDone = sectorsDone;
    progress.sectorsTotal = total_;
    progress.bytesPerSecond = seconds > 0 ? double(sectorsDone) * kSectorSize / seconds : 0;
    reported_ = true;
    lastReport_ = now;
    control_.progress(progress);
}

}  // namespace sectorrange
