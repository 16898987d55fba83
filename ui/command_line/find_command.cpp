// SPDX-License-Identifier: Apache-2.0
#include "find_command.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "device_text.h"
#include "doscalls.h"
#include "progress_line.h"
#include "machine_block_source.h"
#include "machine_read.h"
#include "machine_setup.h"
#include "reader_handle.h"
#include "search_pattern.h"
#include "search_run.h"
#include "sector_size.h"

namespace {

// The exit statuses: a hit, no hit, and a refusal after one line on `err`.
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kRefused = 2;

// --hex wins when --utf16 is given too; neither means plain text.
disksearch::PatternKind KindOf(const FindOptions &find)
{
    if (find.hex)
        return disksearch::PatternKind::Hex;
    return find.utf16 ? disksearch::PatternKind::Utf16 : disksearch::PatternKind::Text;
}

// Backward from SECTOR takes the hits that start in it too.
uint64_t SearchStart(const FindOptions &find, uint64_t size)
{
    // Without --from, forward starts at byte 0 and backward at the end of the source, so the whole
    // device is searched.
    if (!find.fromGiven)
        return find.backward ? size : 0;
    // The start is a byte offset: forward --from 3 starts at 3 * kSectorSize, backward at 4 *
    // kSectorSize, the end of sector 3, so hits beginning inside sector 3 are found.
    return find.backward ? (find.fromSector + 1) * kSectorSize : find.fromSector * kSectorSize;
}

}  // namespace

int RunFind(const CommandLine &line, std::FILE *out, std::FILE *err)
{
    const FindOptions &find = line.find;
    // The pattern is checked before any disk is attached, so a pattern that cannot be searched for
    // costs no attach.
    disksearch::CompiledPattern pattern = disksearch::CompilePattern(find.pattern, KindOf(find), find.ignoreCase);
    if (pattern.error != disksearch::PatternError::None) {
        std::fprintf(err, "tarvin: %s\n", disksearch::PatternErrorText(pattern.error));
        return kRefused;
    }
    if (!AttachDisks(line.disks, true, err, line.sectorSize, line.diskFormats))
        return kRefused;
    // No --in means disk 1; the machine's name is turned into the printed text once, for every
    // line.
    const std::string machineName = find.device.empty() ? "1:" : find.device;
    const std::string device = DeviceText(machineName[0]);
    uint64_t sectorCount = 0;
    const ReaderHandle reader = OpenReaderOrSay(machineName, &sectorCount, err);
    if (!reader)
        return kRefused;
    // Checked against the device's size here, before SearchStart turns --from into an offset.
    if (find.fromGiven && find.fromSector >= sectorCount) {
        std::fprintf(err, "tarvin: --from %llu lies past the end of %s (%llu sectors)\n",
                     static_cast<unsigned long long>(find.fromSector), device.c_str(),
                     static_cast<unsigned long long>(sectorCount));
        return kRefused;
    }

    const disksearch::BlockSource source = MachineBlockSource(reader.get(), sectorCount);
    // The compiled bytes are moved into the request; `pattern` is not read again.
    disksearch::SearchRequest request{std::move(pattern.bytes),
                                      find.backward ? disksearch::Direction::Backward : disksearch::Direction::Forward,
                                      SearchStart(find, source.size)};
    ProgressLine progress(err);
    // Nothing cancels a search from the command line, but the search takes a flag to test.
    const std::atomic<bool> neverCancelled{false};
    uint64_t hits = 0;
    const disksearch::RunResult result = disksearch::RunSearchReportingHits(
        source, request, neverCancelled,
        [&](uint64_t hit) {
            // Erases the progress line first so that the hit does not run into it.
            progress.Clear();
            // The hit is a byte offset split into sector and offset: 2 * kSectorSize + 10 prints
            // "2 10".
            std::fprintf(out, "%s %llu %llu\n", device.c_str(), static_cast<unsigned long long>(hit / kSectorSize),
                         static_cast<unsigned long long>(hit % kSectorSize));
            ++hits;
            // `hits` is at least 1 here, so --max 0 never matches and every hit is reported; --max
            // 3 stops after the third.
            return find.maxHits != 0 && hits == find.maxHits ? disksearch::AfterHit::Stop
                                                             : disksearch::AfterHit::GoOn;
        },
        // The hits so far leave with each progress report, not each on its own: a pattern
        // found everywhere would otherwise cost a write per hit.
        [&](const disksearch::SearchProgress &reached) {
            std::fflush(out);
            progress.ShowSectors(disksearch::OffsetReached(request, source.size, reached.bytesDone) / kSectorSize, sectorCount,
                          reached.bytesPerSecond);
        });
    // Sends the hits since the last progress report before any error line and before returning.
    std::fflush(out);
    progress.Clear();
    // A failed read gives status 2 even when hits were printed.
    if (result.end == disksearch::RunEnd::SourceFailed) {
        std::fprintf(err, "tarvin: reading %s failed (error %u); the search stopped\n", device.c_str(),
                     result.failure);
        return kRefused;
    }
    // Sectors read as zeros are only reported; the status still depends on the hits.
    if (result.unreadableSectors != 0)
        std::fprintf(err, "tarvin: %llu unreadable sectors of %s were searched as zeros\n",
                     static_cast<unsigned long long>(result.unreadableSectors), device.c_str());
    return hits != 0 ? kFound : kNotFound;
}
