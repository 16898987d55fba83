// SPDX-License-Identifier: Apache-2.0
#include "medium_search.h"

#include <algorithm>
#include <memory>

#include "reader_handle.h"
#include "machine_block_source.h"
#include "machine_read.h"
#include "progress_window.h"
#include "sector_size.h"
#include "shown_text.h"

MediumSearchOutcome SearchWithProgress(const SearchedDevice &searched, const disksearch::BytePattern &pattern,
                                       disksearch::Direction direction, uint64_t from)
{
    const uint64_t size = searched.sectors * kSectorSize;
    // `from` is clamped to the device's size before the worker starts.
    disksearch::SearchRequest request{pattern, direction, std::min(from, size)};
    ProgressState initial;
    // The first position shown is the sector that `from` falls in.
    initial.sectorReached = std::min(request.from, size) / kSectorSize;
    initial.sectorCount = searched.sectors;
    MediumSearchOutcome outcome;
    // The lambda runs on the worker thread; outcome is captured by reference and read only after
    // RunWithProgress returns, once the work has ended.
    RunWithProgress(ShownText("Suche läuft"), initial, [&](ProgressReporter &reporter) {
        const std::string device = searched.ReaderName();
        MachineReader *opened = nullptr;
        uint64_t sectors = 0;
        // A nonzero code means no reader was opened: the outcome becomes SourceFailed with that
        // code.
        if (const uint32_t failure = MachineOpenReader(device.c_str(), &opened, &sectors)) {
            outcome.end = disksearch::RunEnd::SourceFailed;
            outcome.failure = failure;
            return;
        }
        // Closes the reader on each way out of the lambda.
        ReaderHandle reader(opened, MachineCloseReader);
        // The medium may have shrunk since the search was planned; never read past it.
        const disksearch::BlockSource source =
            MachineBlockSource(reader.get(), std::min(sectors, searched.sectors));
        // Clamped again, to the possibly smaller size the source now has.
        request.from = std::min(request.from, source.size);
        const disksearch::RunResult result = disksearch::RunSearch(
            source, request, reporter.CancelRequested(), [&](const disksearch::SearchProgress &progress) {
                ProgressState state;
                // OffsetReached turns bytes done into the position reached in the request's
                // direction; the bar counts against searched.sectors.
                state.sectorReached = disksearch::OffsetReached(request, source.size, progress.bytesDone) / kSectorSize;
                state.sectorCount = searched.sectors;
                state.bytesDone = progress.bytesDone;
                state.bytesTotal = progress.bytesTotal;
                state.bytesPerSecond = progress.bytesPerSecond;
                reporter.Report(state);
            });
        outcome.end = result.end;
        outcome.hit = result.hit;
        outcome.failure = result.failure;
        outcome.unreadableSectors = result.unreadableSectors;
    });
    return outcome;
}
