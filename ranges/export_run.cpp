// SPDX-License-Identifier: Apache-2.0
// Export: the device read in 4 MiB blocks through the machine's reader and written on as
// they come; the reader retries a failing block sector by sector and says which sectors
// stayed unreadable, so the map lists exactly those.
#include "range_export.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "device_reader.h"
#include "range_meter.h"
#include "rescue_map.h"
#include "sector_size.h"
#include "unique_fd.h"
#include "whole_file_io.h"

namespace sectorrange {

namespace {

bool Marked(const std::vector<unsigned char> &map, std::uint32_t i) { return (map[i / 8] >> (i % 8)) & 1; }

// Adds a block to the map in runs of read and unreadable sectors.
void MapBlock(RescueMap &map, const std::vector<unsigned char> &unreadable, std::uint32_t count, bool anyBad)
{
    if (!anyBad) {
        map.Add(count, true);
        return;
    }
    std::uint32_t runStart = 0;
    for (std::uint32_t i = 1; i <= count; ++i)
        if (i == count || Marked(unreadable, i) != Marked(unreadable, runStart)) {
            map.Add(i - runStart, !Marked(unreadable, runStart));
            runStart = i;
        }
}

}  // namespace

std::string MapPathOf(const std::string &file) { return file + ".map"; }

ExportResult ExportRange(const ExportRequest &request, const RunControl &control)
{
    ExportResult result;
    RangeOutcome &outcome = result.outcome;
    DeviceReader reader(request.device, &outcome);
    if (!reader.Open())
        return result;
    const std::uint64_t total = reader.Sectors();
    if (request.first > total || (!request.toEnd && request.count > total - request.first)) {
        outcome = {RangeEnd::Refused, RangeProblem::PastEnd, 0, 0};
        return result;
    }
    result.count = request.toEnd ? total - request.first : request.count;
    UniqueFd file(::open(request.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.valid()) {
        outcome = {RangeEnd::Refused, RangeProblem::FileUnusable, std::uint32_t(errno), 0};
        return result;
    }

    BlockBuffer buffer(std::size_t(kBlockSectors) * kSectorSize);
    std::vector<unsigned char> unreadable(kBlockSectors / 8);
    RescueMap map(request.first, result.count);
    RangeMeter meter(control, result.count);
    std::uint64_t done = 0;
    while (done < result.count) {
        if (meter.Cancelled()) {
            outcome.end = RangeEnd::Cancelled;
            break;
        }
        const auto count = std::uint32_t(std::min<std::uint64_t>(kBlockSectors, result.count - done));
        std::uint32_t bad = 0;
        if (const std::uint32_t rc = reader.Read(request.first + done, count, buffer.data(), &bad, unreadable.data())) {
            outcome = {RangeEnd::Failed, RangeProblem::ReadFailed, rc, 0};
            break;
        }
        if (const int error = WriteWhole(file.get(), buffer.data(), std::size_t(count) * kSectorSize)) {
            outcome = {RangeEnd::Failed, RangeProblem::FileUnusable, std::uint32_t(error), 0};
            break;
        }
        MapBlock(map, unreadable, count, bad != 0);
        result.unreadableSectors += bad;
        done += count;
        meter.Advance(done);
    }
    meter.Finish(done);
    outcome.sectorsDone = done;
    if (::close(file.release()) != 0 && outcome.end == RangeEnd::Done)
        outcome = {RangeEnd::Failed, RangeProblem::FileUnusable, std::uint32_t(errno), done};

    const std::string mapPath = MapPathOf(request.file);
    if (result.unreadableSectors == 0 && outcome.end == RangeEnd::Done) {
        // A map left from an earlier copy to this file would tell of sectors it no longer misses.
        ::unlink(mapPath.c_str());
        return result;
    }
    if (const int error = map.Write(mapPath)) {
        if (outcome.end == RangeEnd::Done)
            outcome = {RangeEnd::Failed, RangeProblem::FileUnusable, std::uint32_t(error), done};
        return result;
    }
    result.mapWritten = true;
    return result;
}

}  // namespace sectorrange
