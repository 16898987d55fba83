// SPDX-License-Identifier: Apache-2.0
// Compare: both sides read in 4 MiB blocks; a block compared equal as a whole costs one
// memcmp, only a differing one is gone through sector by sector.
#include "range_compare.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>

#include "device_reader.h"
#include "range_meter.h"
#include "sector_size.h"
#include "unique_fd.h"
#include "whole_file_io.h"

namespace sectorrange {

namespace {

// The other side: a device read from the range's first sector, or a file from its start.
class OtherSide {
public:
    OtherSide(const CompareRequest &request, RangeOutcome *outcome)
    {
        // A device reports its own open failure into outcome. Its usable sectors are those past
        // request.first, clamped at zero: 1000 sectors with first 200 gives 800. Reads are shifted
        // by offset_.
        if (!request.otherIsFile) {
            device_.emplace(request.other, outcome);
            if (device_->Open())
                sectors_ = device_->Sectors() - std::min(device_->Sectors(), request.first);
            offset_ = request.first;
            return;
        }
        // A file is compared from its byte 0. If it does not open, errno is reported; if it opens
        // but its size cannot be read, EINVAL is reported.
        file_.reset(::open(request.other.c_str(), O_RDONLY | O_CLOEXEC));
        std::uint64_t bytes = 0;
        if (!file_.valid() || !SizeOf(file_.get(), &bytes)) {
            *outcome = {RangeEnd::Refused, RangeProblem::FileUnusable, std::uint32_t(file_.valid() ? EINVAL : errno),
                        0};
            return;
        }
        // Bytes past the last whole sector are left out of the count and never compared.
        sectors_ = bytes / kSectorSize;
    }

    bool Open() const { return device_ ? device_->Open() : file_.valid(); }
    // Sectors from the range's first one on.
    std::uint64_t Sectors() const { return sectors_; }

    // `at` counts from the range's first sector.
    RangeOutcome Read(std::uint64_t at, std::uint32_t count, unsigned char *buffer, std::uint32_t *unreadable)
    {
        *unreadable = 0;
        if (device_) {
            if (const std::uint32_t rc = device_->Read(offset_ + at, count, buffer, unreadable))
                return {RangeEnd::Failed, RangeProblem::ReadFailed, rc, 0};
            return {};
        }
        // A failed file read reports FileUnusable with the returned error. A file read never marks
        // sectors unreadable.
        if (const int error = ReadWholeAt(file_.get(), buffer, std::size_t(count) * kSectorSize, at * kSectorSize))
            return {RangeEnd::Failed, RangeProblem::FileUnusable, std::uint32_t(error), 0};
        return {};
    }

private:
    std::optional<DeviceReader> device_;
    UniqueFd file_;
    std::uint64_t offset_ = 0;
    std::uint64_t sectors_ = 0;
};

// Collects differing sectors into runs and hands each on when it ends.
class RunCollector {
public:
    RunCollector(std::uint64_t first, const RunCallback &onRun, CompareResult *result)
        : first_(first), onRun_(onRun), result_(result)
    {
    }

    // A differing sector opens a run if none is open, and is always counted. An equal sector
    // closes any open run at its own position, so the run's length is that position minus its
    // start.
    void Sector(std::uint64_t at, bool differs)
    {
        if (differs) {
            if (!open_)
                start_ = at;
            open_ = true;
            ++result_->differingSectors;
        } else {
            Close(at);
        }
    }

    // Reports the run as (first_ + start, length). A run opened at 5 and closed at 9 with first
    // 100 gives (105, 4). With no run open this does nothing, so callers may close freely.
    void Close(std::uint64_t end)
    {
        if (!open_)
            return;
        open_ = false;
        ++result_->differingRuns;
        if (onRun_)
            onRun_({first_ + start_, end - start_});
    }

private:
    std::uint64_t first_;
    // Held by reference, so the callback must outlive the collector.
    const RunCallback &onRun_;
    CompareResult *result_;
    bool open_ = false;
    std::uint64_t start_ = 0;
};

}  // namespace

CompareResult CompareRange(const CompareRequest &request, const RunCallback &onRun, const RunControl &control)
{
    CompareResult result;
    RangeOutcome &outcome = result.outcome;
    DeviceReader device(request.device, &outcome);
    // Each early return leaves its reason in outcome, written by the reader or just below.
    if (!device.Open())
        return result;
    // A first sector equal to the device's size passes and leaves nothing to compare.
    if (request.first > device.Sectors()) {
        outcome = {RangeEnd::Refused, RangeProblem::PastEnd, 0, 0};
        return result;
    }
    OtherSide other(request, &outcome);
    if (!other.Open())
        return result;
    const std::uint64_t reach = std::min(device.Sectors() - request.first, other.Sectors());
    // Take a device of 1000 sectors, first 900, and another side of 50, so reach is 50. A count of
    // 80 gives OtherTooShort; a count of 120 also overruns the device and gives PastEnd.
    if (request.countGiven && request.count > reach) {
        const bool mineTooShort = request.count > device.Sectors() - request.first;
        outcome = {RangeEnd::Refused, mineTooShort ? RangeProblem::PastEnd : RangeProblem::OtherTooShort, 0, 0};
        return result;
    }
    result.count = request.countGiven ? request.count : reach;

    const std::size_t blockBytes = std::size_t(kBlockSectors) * kSectorSize;
    BlockBuffer mine(blockBytes);
    BlockBuffer theirs(blockBytes);
    RunCollector runs(request.first, onRun, &result);
    RangeMeter meter(control, result.count);
    std::uint64_t done = 0;
    while (done < result.count) {
        // Cancellation is checked before each block is read, so a cancelled compare stops on a
        // block boundary.
        if (meter.Cancelled()) {
            outcome.end = RangeEnd::Cancelled;
            break;
        }
        // The last block may be shorter: a count of 10000 reads 8192, then 1808.
        const auto count = std::uint32_t(std::min<std::uint64_t>(kBlockSectors, result.count - done));
        std::uint32_t badHere = 0, badThere = 0;
        if (const std::uint32_t rc = device.Read(request.first + done, count, mine.data(), &badHere)) {
            outcome = {RangeEnd::Failed, RangeProblem::ReadFailed, rc, 0};
            break;
        }
        if (RangeOutcome read = other.Read(done, count, theirs.data(), &badThere); read.end != RangeEnd::Done) {
            outcome = read;
            break;
        }
        // Unreadable sectors on both sides are summed, so one sector that is bad on both sides
        // counts twice.
        result.unreadableSectors += badHere + badThere;
        const std::size_t bytes = std::size_t(count) * kSectorSize;
        // A block equal throughout closes any open run at its first sector, so one memcmp settles
        // the whole block.
        if (std::memcmp(mine.data(), theirs.data(), bytes) == 0) {
            runs.Close(done);
        } else {
            for (std::uint32_t i = 0; i < count; ++i)
                runs.Sector(done + i, std::memcmp(mine.data() + std::size_t(i) * kSectorSize,
                                                  theirs.data() + std::size_t(i) * kSectorSize, kSectorSize) != 0);
        }
        // done grows only after a whole block, so after a failure sectorsDone counts only the
        // blocks finished before it.
        done += count;
        meter.Advance(done);
    }
    // Closes a run that reached the end, or that a cancel or failure cut off, at done.
    runs.Close(done);
    meter.Finish(done);
    outcome.sectorsDone = done;
    return result;
}

}  // namespace sectorrange
