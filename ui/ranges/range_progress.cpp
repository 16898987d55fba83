// SPDX-License-Identifier: Apache-2.0
#include "range_progress.h"

#include <string>

#include "progress_window.h"
#include "sector_size.h"

void RunRangeWithProgress(RangeMessage title, const RangeForm &form, const RangeWork &work)
{
    // The bar spans the whole device: it starts at the range's first sector, and the byte total is
    // the range's size (count times the sector size).
    ProgressState initial;
    initial.sectorReached = form.first;
    initial.sectorCount = DeviceSectors(form.device);
    initial.bytesTotal = form.count * kSectorSize;
    const std::string shownTitle = RangeText(title);
    RunWithProgress(shownTitle.c_str(), initial, [&](ProgressReporter &reporter) {
        sectorrange::RunControl control;
        // The work polls the progress window's cancel flag through this pointer.
        control.cancel = &reporter.CancelRequested();
        control.progress = [&](const sectorrange::RangeProgress &progress) {
            // Each report starts from `initial`, so the device's sector count stays. Example:
            // first 1000 with 24 sectors done shows sector 1024; the byte total follows the run's
            // own total, which may differ from form.count.
            ProgressState state = initial;
            state.sectorReached = form.first + progress.sectorsDone;
            state.bytesDone = progress.sectorsDone * kSectorSize;
            state.bytesTotal = progress.sectorsTotal * kSectorSize;
            state.bytesPerSecond = progress.bytesPerSecond;
            reporter.Report(state);
        };
        work(control);
    });
}
