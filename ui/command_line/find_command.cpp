// SPDX-License-Identifier: Apache-2.0
#include "find_command.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "device_text.h"
#include "doscalls.h"
#include "find_progress.h"
#include "machine_block_source.h"
#include "machine_read.h"
#include "machine_setup.h"
#include "search_pattern.h"
#include "search_run.h"
#include "sector_size.h"

namespace {

constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kRefused = 2;

using ReaderHandle = std::unique_ptr<MachineReader, decltype(&MachineCloseReader)>;

disksearch::PatternKind KindOf(const FindOptions &find)
{
    if (find.hex)
        return disksearch::PatternKind::Hex;
    return find.utf16 ? disksearch::PatternKind::Utf16 : disksearch::PatternKind::Text;
}

// Backward from SECTOR takes the hits that start in it too.
uint64_t SearchStart(const FindOptions &find, uint64_t size)
{
    if (!find.fromGiven)
        return find.backward ? size : 0;
    return find.backward ? (find.fromSector + 1) * kSectorSize : find.fromSector * kSectorSize;
}

// The sector a run has reached, for the progress line.
uint64_t SectorReached(const disksearch::SearchRequest &request, uint64_t size, uint64_t bytesDone)
{
    if (request.direction == disksearch::Direction::Forward)
        return std::min(size, request.from / kSectorSize * kSectorSize + bytesDone) / kSectorSize;
    const uint64_t end = std::min(size, request.from + request.pattern.size() - 1);
    return (end - std::min(end, bytesDone)) / kSectorSize;
}

}  // namespace

int RunFind(const CommandLine &line, std::FILE *out, std::FILE *err)
{
    const FindOptions &find = line.find;
    disksearch::CompiledPattern pattern = disksearch::CompilePattern(find.pattern, KindOf(find), find.ignoreCase);
    if (pattern.error != disksearch::PatternError::None) {
        std::fprintf(err, "tarvin: %s\n", disksearch::PatternErrorText(pattern.error));
        return kRefused;
    }
    if (!AttachDisks(line.disks, true, err, line.sectorSize, line.diskFormats))
        return kRefused;
    const std::string machineName = find.device.empty() ? "1:" : find.device;
    const std::string device = DeviceText(machineName[0]);
    MachineReader *opened = nullptr;
    uint64_t sectorCount = 0;
    const uint32_t openFailure = MachineOpenReader(machineName.c_str(), &opened, &sectorCount);
    if (openFailure == ERROR_INVALID_DRIVE) {
        std::fprintf(err, "tarvin: the disks given make no drive or disk %s (see tarvin --list)\n", device.c_str());
        return kRefused;
    }
    if (openFailure != 0) {
        std::fprintf(err, "tarvin: %s cannot be read (error %u)\n", device.c_str(), openFailure);
        return kRefused;
    }
    ReaderHandle reader(opened, MachineCloseReader);
    if (find.fromGiven && find.fromSector >= sectorCount) {
        std::fprintf(err, "tarvin: --from %llu lies past the end of %s (%llu sectors)\n",
                     static_cast<unsigned long long>(find.fromSector), device.c_str(),
                     static_cast<unsigned long long>(sectorCount));
        return kRefused;
    }

    const disksearch::BlockSource source = MachineBlockSource(reader.get(), sectorCount);
    disksearch::SearchRequest request{std::move(pattern.bytes),
                                      find.backward ? disksearch::Direction::Backward : disksearch::Direction::Forward,
                                      SearchStart(find, source.size)};
    FindProgress progress(err);
    const std::atomic<bool> neverCancelled{false};
    uint64_t hits = 0;
    const disksearch::RunResult result = disksearch::RunSearchReportingHits(
        source, request, neverCancelled,
        [&](uint64_t hit) {
            progress.Clear();
            std::fprintf(out, "%s %llu %llu\n", device.c_str(), static_cast<unsigned long long>(hit / kSectorSize),
                         static_cast<unsigned long long>(hit % kSectorSize));
            ++hits;
            return find.maxHits != 0 && hits == find.maxHits ? disksearch::AfterHit::Stop
                                                             : disksearch::AfterHit::GoOn;
        },
        // The hits so far leave with each progress report, not each on its own: a pattern
        // found everywhere would otherwise cost a write per hit.
        [&](const disksearch::SearchProgress &reached) {
            std::fflush(out);
            progress.Show(SectorReached(request, source.size, reached.bytesDone), sectorCount,
                          reached.bytesPerSecond);
        });
    std::fflush(out);
    progress.Clear();
    if (result.end == disksearch::RunEnd::SourceFailed) {
        std::fprintf(err, "tarvin: reading %s failed (error %u); the search stopped\n", device.c_str(),
                     result.failure);
        return kRefused;
    }
    if (result.unreadableSectors != 0)
        std::fprintf(err, "tarvin: %llu unreadable sectors of %s were searched as zeros\n",
                     static_cast<unsigned long long>(result.unreadableSectors), device.c_str());
    return hits != 0 ? kFound : kNotFound;
}
